# Generators, comprehensions, closures and higher-order functions.
def countdown(n):
    while n > 0:
        yield n
        n -= 1
for value in countdown(3):
    print("tick", value)
gen = countdown(2)
print(next(gen), next(gen), next(gen, "done"))
evens = [n for n in range(10) if n % 2 == 0]
squares = {n: n * n for n in range(4)}
unique = {c for c in "mississippi"}
print(evens, squares, sorted(unique), sum(n * n for n in range(4)))
pairs = [(x, y) for x in range(3) for y in range(x)]
print(pairs, any(x > 2 for x in evens), all(x % 2 == 0 for x in evens))
def make_multiplier(factor):
    return lambda x: x * factor
double = make_multiplier(2)
print(double(21), list(map(double, [1, 2])), list(filter(lambda n: n > 1, [0, 1, 2, 3])))
def apply_twice(f, x):
    return f(f(x))
print(apply_twice(double, 5), apply_twice(lambda s: s + "!", "hi"))
def fib():
    a, b = 0, 1
    while True:
        yield a
        a, b = b, a + b
f = fib()
print([next(f) for _ in range(10)])
def total(first, *rest):
    result = first
    for n in rest:
        result += n
    return result
print(total(1), total(1, 2, 3), total(*[4, 5]), total("a", "b"))
words = ["banana", "Apple", "cherry"]
print(sorted(words), sorted(words, key=str.lower), sorted(words, key=lambda w: w.lower()))
print(sorted(words, key=len, reverse=True), max(words, key=len), min([3, 1, 2]))
# A comprehension has one variable of each name, read after its first iterable.
x = [1, 2]
print([x for x in x], x)
fs = [lambda: i for i in range(3)]
print([f() for f in fs])
print([(a, b) for a in range(2) for b in "xy"], {k: v for k, v in [(1, 2)]}, sum(i for i in range(4)))
i = 9
print([i for i in range(2)], i)
for i, x in enumerate("ab", start=1):
    print(i, x)
print(list(enumerate([5], start=10)))
