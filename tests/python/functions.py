# Functions, closures, defaults, variable arguments, decorators and lambdas.
def sub(a, b=2):
    return a - b

def total(a, b, *more):
    result = a + b
    for value in more:
        result += value
    return result

def adder(n):
    def add(x):
        return x + n
    return add

def positive(f):
    def wrapper(*params):
        value = f(*params)
        return value if value > 0 else 0
    return wrapper

@positive
def minus(a, b=10):
    return a - b

def pair(a, b):
    return a, b

def flag(value=True):
    return value

print(sub(10, 10), sub(10), total(1, 2), total(1, 2, 3, 4), adder(10)(20))
print(minus(10, 1), minus(10, 20), minus(1))
x, y = pair(10, 20)
print(x, y, flag(False), flag())
inc = lambda v: v + 1
dec = lambda v, k=1: v - k
print(inc(inc(0)), dec(10, 2), dec(dec(10, 2)))

def later():
    return helper() * 2

def helper():
    return 21

print(later())
if len("ab") == 2:
    chosen = "two"
else:
    chosen = "other"
print(chosen)
count = 0
while count < 10:
    count += 1
    if count % 2 == 0:
        continue
    if count > 7:
        break
print(count)


# A function that ends without a return gives None, also as the last argument of a call.
def nothing():
    pass


def stops_early(flag):
    if flag:
        return
    flag = 1


def counts_down(n):
    while n > 0:
        n -= 1


def same(value):
    return value


print(nothing(), stops_early(True), counts_down(3))
print(same(nothing()), [stops_early(False)], (counts_down(2),))
print(same(stops_early(False)) is None)
