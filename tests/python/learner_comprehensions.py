# Nested comprehensions, generators that return from a loop, closures over loop variables.
grid = [[r * 3 + c for c in range(3)] for r in range(3)]
print(grid)
print([x for row in grid for x in row if x % 2 == 0])
print([[row[i] for row in grid] for i in range(3)])
print({k: v for k, v in zip("abc", range(3))})
print({x % 3 for x in range(10)})
print([(i, j) for i in range(3) for j in range(i)])
print(sum(x * x for x in range(5)))
print({w: len(w) for w in ["hi", "hello", "hey"] if len(w) > 2})
x = 10
print([x for x in range(3)], x)
def gen(n):
    i = 0
    while True:
        if i >= n:
            return
        yield i * i
        i += 1
print(list(gen(5)))
def evens(limit):
    for i in range(limit):
        if i % 2:
            continue
        yield i
    yield "done"
for v in evens(7):
    print(v, end=" ")
print()
g = gen(3)
print(next(g), next(g), next(g))
print(next(g, "empty"))
def fib():
    a, b = 0, 1
    while True:
        yield a
        a, b = b, a + b
f = fib()
print([next(f) for _ in range(10)])
funcs = []
for i in range(3):
    funcs.append(lambda: i)
print([fn() for fn in funcs])
funcs2 = [lambda i=i: i * 10 for i in range(3)]
print([fn() for fn in funcs2])
def make_counter():
    count = 0
    def inc():
        nonlocal count
        count += 1
        return count
    return inc
c1 = make_counter()
c2 = make_counter()
print(c1(), c1(), c2(), c1())
adders = [(lambda n: (lambda x: x + n))(k) for k in range(3)]
print([a(10) for a in adders])
class Countdown:
    def __init__(self, start):
        self.start = start
    def ticks(self, step):
        n = self.start
        while n > 0:
            yield n
            n -= step
        return
c = Countdown(5)
print(list(c.ticks(2)), [t for t in c.ticks(3)], sum(c.ticks(1)))
g = c.ticks(4)
print(next(g), next(g), next(g, "end"))
