# Classes with their own equality, text and length; closures, nested lists and sets.
class Stack:
    def __init__(self):
        self._items = []
    def push(self, x):
        self._items.append(x)
    def pop(self):
        return self._items.pop()
    def is_empty(self):
        return len(self._items) == 0
    def __len__(self):
        return len(self._items)
st = Stack()
for ch in "abc":
    st.push(ch)
out = ""
while not st.is_empty():
    out += st.pop()
print(out, len(st), bool(st._items))
class Counter:
    count = 0
    def __init__(self):
        Counter.count += 1
        self.id = Counter.count
a = Counter()
b = Counter()
print(Counter.count, a.id, b.id)
class Point:
    def __init__(self, x, y):
        self.x, self.y = x, y
    def __eq__(self, other):
        return self.x == other.x and self.y == other.y
    def __repr__(self):
        return "Point(%d, %d)" % (self.x, self.y)
    def dist2(self):
        return self.x ** 2 + self.y ** 2
pts = [Point(3, 4), Point(1, 1)]
print(pts, Point(1, 1) == Point(1, 1), Point(1, 2) in pts, sorted(pts, key=lambda p: p.dist2()))
print(Point(1, 1) in pts, pts.index(Point(1, 1)), str(pts[0]))
def outer():
    x = "outer"
    def inner():
        return x
    x = "changed"
    return inner()
print(outer())
def gen_squares(n):
    return [i ** 2 for i in range(n)]
print(gen_squares(5), [x for x in range(20) if x % 3 == 0 if x % 2 == 0])
matrix = [[1, 2, 3], [4, 5, 6]]
transposed = [[row[i] for row in matrix] for i in range(3)]
print(transposed, list(zip(*matrix)))
print(sorted([3, 1, 2], reverse=True), sorted("hello"), "".join(sorted("hello")))
data = [5, 3, 9, 1]
print(data.index(max(data)), data[data.index(min(data))], sum(data) / len(data))
s = set([1, 2, 3])
s.add(4)
s.discard(1)
print(s, 2 in s, s & {2, 3}, s - {2}, {2} <= s, len(s))


class Temperature:
    unit = "C"

    def __init__(self, degrees):
        self.degrees = degrees

    @staticmethod
    def to_fahrenheit(c):
        return c * 9 / 5 + 32

    @classmethod
    def freezing(cls):
        return cls(0)


print(Temperature.to_fahrenheit(100), Temperature(5).to_fahrenheit(5), Temperature.freezing().degrees)
