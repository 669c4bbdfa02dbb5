# Classes, inheritance, generators and comprehensions.
class Person:
    kind = "person"

    def __init__(self, name, age):
        self.name = name
        self.age = age

    def talk(self):
        return "person talks"


class Chinese(Person):
    def __init__(self, name, age, country):
        Person.__init__(self, name, age)
        self.country = country

    def walk(self):
        return "chinese walks"


class American(Person):
    def talk(self):
        return "I love talk show"


c = Chinese("li", 20, "cn")
a = American("bob", 30)
print(c.name, c.age, c.country, c.talk(), c.walk(), a.talk(), a.name, Person.kind, c.kind)
a.name = "rob"
print(a.name)


def evens(n):
    for i in range(n):
        if i % 2 == 0:
            yield i


g = evens(10)
print(next(g), next(g), next(g))
print([v for v in evens(7)])


def echo():
    value = None
    while True:
        value = yield value


e = echo()
print(next(e), e.send(10), e.send("x"))
print(next(iter_end, 5) if False else 5)
print([i + 1 for i in [0, 1, 2, 3]], [i for i in range(10) if i % 3 == 0])
print([n - m for n in [10, 11] for m in [0, 1]], {k: v * 2 for k, v in {"a": 1}.items()})
print(sorted({x % 3 for x in range(10)}), sum(x * x for x in range(4)))
for word in (w.upper() if False else w for w in ["a", "b"]):
    print(word)
result = 7
print([result + i for i in range(2)])
