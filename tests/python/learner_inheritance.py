# Class attributes against instance attributes, inheritance with super(), __eq__, __lt__, __str__ and __len__.
class Animal:
    kind = "animal"
    count = 0
    def __init__(self, name):
        self.name = name
        Animal.count += 1
    def speak(self):
        return self.name + " makes a sound"
    def __str__(self):
        return "Animal(" + self.name + ")"
    def __repr__(self):
        return "<" + self.name + ">"
class Dog(Animal):
    kind = "dog"
    def __init__(self, name, breed):
        super().__init__(name)
        self.breed = breed
    def speak(self):
        return super().speak() + ": woof"
a = Animal("Generic")
d = Dog("Rex", "lab")
print(a.speak())
print(d.speak())
print(a, d, [a, d])
print(Animal.kind, Dog.kind, a.kind, d.kind)
d.kind = "my dog"
print(d.kind, Dog.kind)
print(Animal.count, d.count)
print(isinstance(d, Animal), isinstance(a, Dog), issubclass(Dog, Animal))
class Point:
    def __init__(self, x, y):
        self.x = x
        self.y = y
    def __eq__(self, other):
        return self.x == other.x and self.y == other.y
    def __lt__(self, other):
        return (self.x, self.y) < (other.x, other.y)
    def __str__(self):
        return "(%d, %d)" % (self.x, self.y)
    def __repr__(self):
        return "Point(%d, %d)" % (self.x, self.y)
ps = [Point(3, 1), Point(1, 2), Point(1, 1)]
print(sorted(ps))
print(Point(1, 2) == Point(1, 2), Point(1, 2) != Point(2, 1), Point(1, 2) in ps)
print(min(ps), max(ps))
print(str(ps[0]), ps.index(Point(1, 1)))
class Stack:
    def __init__(self):
        self.items = []
    def push(self, v):
        self.items.append(v)
        return self
    def __len__(self):
        return len(self.items)
s = Stack().push(1).push(2)
print(len(s), bool(s), s.items)
class Shared:
    items = []
    def add(self, v):
        self.items.append(v)
x1 = Shared()
x2 = Shared()
x1.add(1)
x2.add(2)
print(Shared.items, x1.items is x2.items)
class Base:
    def hello(self):
        return "base " + self.who()
    def who(self):
        return "Base"
class Child(Base):
    def who(self):
        return "Child"
print(Child().hello())
