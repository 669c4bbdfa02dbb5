# Shapes that make themselves: a class method read through a subclass is handed the subclass.
class Shape:
    sides = 0
    made = 0

    @classmethod
    def make(cls):
        cls.made += 1
        return cls()

    @classmethod
    def describe(cls):
        return cls.__name__ + " has " + str(cls.sides) + " sides"

    @staticmethod
    def total(a, b):
        return a + b


class Square(Shape):
    sides = 4


class Triangle(Shape):
    sides = 3


shapes = [Square.make(), Triangle.make(), Square.make(), Shape.make()]
print([s.sides for s in shapes], Square.describe(), Triangle().describe(), Shape.describe())
print(Square.made, Triangle.made, Shape.made, Square.total(2, 3), Shape.total(1.5, 2))
