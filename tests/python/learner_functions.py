# Functions, defaults, closures, scopes, generators and classes.
def greet(name, greeting="Hello"):
    return greeting + ", " + name
print(greet("Ann"), greet("Bob", "Hi"))
def show(value=7):
    return value
print(show(None), show())
def add_item(item, items=[]):
    items.append(item)
    return items
print(add_item(1), add_item(2))
count = 0
def bump():
    global count
    count += 1
bump()
bump()
print(count)
total = 10
def shadow():
    total = 5
    return total
print(shadow(), total)
def make_counter():
    n = 0
    def step():
        nonlocal n
        n += 1
        return n
    return step
c = make_counter()
c()
print(c(), c())
def squares(limit):
    for i in range(limit):
        yield i * i
print(list(squares(4)), sum(x for x in range(5)), next(squares(3)))
def min_max(values):
    return min(values), max(values)
low, high = min_max([3, 1, 4])
print(min_max([3, 1, 4]), low, high)
class Animal:
    def __init__(self, name):
        self.name = name
    def speak(self):
        return self.name + " makes a sound"
    def __str__(self):
        return "Animal(" + self.name + ")"
class Dog(Animal):
    def __init__(self, name, tricks):
        super().__init__(name)
        self.tricks = tricks
    def speak(self):
        return self.name + " barks"
d = Dog("Rex", ["sit"])
print(d.speak(), Animal("Cat").speak(), isinstance(d, Animal), isinstance(d, Dog), d.tricks)
print(d, isinstance(3, int), isinstance("a", str), isinstance([], (list, tuple)))
for i in range(3):
    pass
print(i, 0 or "default", "" and "x", None or 0, [] or [1])
if __name__ == "__main__":
    print("main")
