# Names and scopes: module names read in nested functions and class bodies, a class body's own
# names, nested classes, and closures that keep the parameters of both functions.
g = 10


def outer(a):
    b = a + g

    def inner(c):
        return a + b + c + g

    return inner(1)


print(outer(5))


class Shape:
    sides = g
    double = sides * 2

    class Corner:
        angle = 90
        right = angle == 90 and g > 0

    def describe(self):
        return self.sides + self.double + g


print(Shape.sides, Shape.double, Shape.Corner.angle, Shape.Corner.right, Shape().describe())


def l(x):
    def m(y):
        return g + x + y

    return m


print(l(20)(30))
add = lambda x: lambda y: g + x + y
print(add(20)(30))
