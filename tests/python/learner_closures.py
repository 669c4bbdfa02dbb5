# Closures over loop variables, nonlocal and global, decorators, and generators fed by generators.
def make_multipliers():
    return [lambda x, i=i: x * i for i in range(4)]
print([m(2) for m in make_multipliers()])
def outer():
    total = 0
    items = []
    def add(v):
        nonlocal total
        total += v
        items.append(v)
        return total
    add(3)
    add(4)
    return total, items
print(outer())
counter = 0
def bump():
    global counter
    counter += 1
for _ in range(3):
    bump()
print(counter)
def apply(f, *args):
    return f(*args)
print(apply(max, 3, 9, 2), apply(lambda: "none"), apply(pow, 2, 5))
def compose(f, g):
    return lambda x: f(g(x))
inc_then_double = compose(lambda x: x * 2, lambda x: x + 1)
print(inc_then_double(5))
def memo(f):
    cache = {}
    def wrapper(n):
        if n not in cache:
            cache[n] = f(n)
        return cache[n]
    return wrapper
@memo
def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)
print(fib(50))
def take(gen, n):
    out = []
    for v in gen:
        if len(out) >= n:
            break
        out.append(v)
    return out
def naturals():
    n = 1
    while True:
        yield n
        n += 1
def squares(src):
    for v in src:
        yield v * v
print(take(squares(naturals()), 5))
evens = (n for n in naturals() if n % 2 == 0)
print(next(evens), next(evens), take(evens, 3))
def chunks(seq, size):
    for i in range(0, len(seq), size):
        yield seq[i:i + size]
print(list(chunks("abcdefg", 3)), list(chunks([1, 2, 3, 4], 2)))
def early(xs):
    for x in xs:
        if x < 0:
            return
        yield x
print(list(early([1, 2, -1, 3])))
x = 5
def shadow():
    x = 10
    return x
print(shadow(), x)
fs = {}
for name in ["a", "b"]:
    def f(name=name):
        return name.upper()
    fs[name] = f
print(fs["a"](), fs["b"]())
