# Numbers as a class meets them: whole numbers of any size, floats that print as floats, bools
# that count.

def factorial(n):
    result = 1
    for i in range(2, n + 1):
        result *= i
    return result

def fib(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a

print(factorial(21), factorial(30), fib(80), fib(100))
print("Hanoi moves for 64 discs:", 2 ** 64 - 1)
print(sum(int(c) for c in str(2 ** 70)), sum(int(d) for d in str(factorial(50))))
n = 0
while len(str(2 ** n)) < 30:
    n += 1
print("first power of two with 30 digits:", n)

# A textbook random generator: the product passes 2**53 before the remainder.
seed = 2024
rolls = []
for _ in range(12):
    seed = (seed * 1103515245 + 12345) % 2 ** 31
    rolls.append(seed % 6 + 1)
print(rolls, sum(rolls) / len(rolls))

scores = [70, 85, 90]
print(sum(scores) / len(scores), 245 / 4 / 1, [c * 9 / 5 + 32 for c in [-10, 0, 37]])
print((6 * 3 * 2 * 1) ** 0.5, str(3.0), float(10), 4 / 2, 7 / 2, 1e16, 1e-5, 0.1 + 0.2)
print(int(3.7), int(-3.7), round(2.5), round(3.5), round(3.14159, 2), abs(-2.5), -7 // 2, -7 % 3)
print(7.5 // 2, 7.5 % 2, divmod(7, 2), divmod(-7.5, 2), 2 ** -1, 10 / 4 * 4, 1e300 * 1e10)
print(0 == False, 1 == True, {1: "one", True: "true"}, True + True, True * 10, sum([True, True, False]), True - False)
print(1 == 1.0, 2 in [2.0], {2.0: "x"}[2], len({1, 1.0, True}), max(1, 2.5), sorted([3, 1.0, 2]))
print(pow(3, 200, 1000), hex(2 ** 70), bin(2 ** 40), oct(-64), 1 << 40, (2 ** 70) >> 60, ~5)
print("%d items at %.2f, %5.1f%%, %s" % (3.9, 2.345, 12.25, 2.0), "{:,} {:_} {:.3f} {:>6}".format(
    2 ** 70, 10 ** 9, 1 / 3, 2.5))
print(int("123456789012345678901234567890") + 1, 10 ** 20 // 7, -(2 ** 60), 2 ** 100 > 2 ** 99)
print(isinstance(2.0, float), isinstance(2, float), isinstance(True, int), 3 * "ab", 2 ** 53 + 1)
marks = [(2, "a"), (1, "b"), (2, "c"), (True, "d")]
print(sorted(marks, key=lambda m: m[0]), sorted(marks, key=lambda m: m[0], reverse=True))
print(sorted([3, -2 ** 40, 2 ** 40, 1.5, True]), sorted([1, 2 ** 70, -5], reverse=True))
for step in [3, -4]:
    print([j for j in range(10, -10, step)], end=" ")
    for j in range(0, 12, step):
        print(j, end=" ")
print()
d = {True: 1, False: 2}
print(d, {True, False}, {1.0: "x", 2: "y"}, list(d), d.items(), {1: "a", True: "b"}, [k for k in {2.0: 0}], sorted({True, 3}))
d[1] = 5
print(d, d[True], {x > 1: x for x in range(3)})
s = {1.0, 2}
s.discard(1)
s.add(True)
print(s, s.pop(), d.popitem())
x = 5
x /= 2
print(x, -7 % 3.5, 7 % -3.5, 7.0 % 7, 10 // 3.0, round(-2.5), round(0.5), 2 ** 0.5, 3 ** 40, float("1e3"), 1e22, 123456789.0, 7 / 7)
scores = [88, 92.5, 79]
avg = sum(scores) / len(scores)
print("%.2f" % avg, round(avg, 1), "{:.1f}".format(avg), max(scores) - min(scores), int(avg), avg > 86)
