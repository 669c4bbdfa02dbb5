# A dice game, a grid, money that grows, and the numbers they meet: halves that round, big
# quotients, whole floats as keys, and bools that stay bools.
seed = 7
def rand(n):
    global seed
    seed = (seed * 6364136223846793005 + 1442695040888963407) % 2 ** 64
    return seed >> 33 % n if False else (seed >> 33) % n
scores = {"ana": 0, "ben": 0}
for turn in range(6):
    for name in scores:
        roll = rand(6) + 1
        scores[name] += roll * (2 if roll == 6 else 1)
print(scores, max(scores, key=scores.get), sum(scores.values()) / len(scores), seed)
grid = [[(r * 7 + c * 3) % 10 for c in range(6)] for r in range(4)]
for row in grid:
    print(" ".join("%2d" % v for v in row), "|", "{:>4}".format(sum(row)), "{:6.2f}".format(sum(row) / len(row)))
total = sum(sum(row) for row in grid)
print("total", total, "mean", total / 24, "share %.1f%%" % (100 * grid[0][0] / total))
for i in range(1, 4):
    print("  ".join("{:3d}".format(i * j) for j in range(1, 8)))
money = 1000
for year in range(1, 6):
    money = money * 1.05
    print("year", year, round(money, 2), "%.2f" % money, "{:,.2f}".format(money * 1000), int(money))
print(0.1 * 3, 0.1 + 0.2 == 0.3, round(0.1 + 0.2, 10) == 0.3, 1 / 3 * 3, 2 / 3 + 1 / 3, 100 * 1.1, 3 * 1.1)
print(7 // 2, -7 // 2, 7 // -2, 7 % -3, -7 % -3, 7.0 // 2, -7.0 // 2, -7 % 2.5, divmod(-1, 3), divmod(1, -3), divmod(-3.5, 1))
print(2 ** 31 - 1, -2 ** 31, 2 ** 53 - 1, 2 ** 53, 2 ** 53 + 1, -(2 ** 53) - 1, (2 ** 53 + 1) - 2, (2 ** 53 + 1) // 2, (2 ** 53 - 1) * 2)
big = 1
for i in range(1, 31):
    big *= i
    if i % 10 == 0:
        print(i, big, len(str(big)), big % 10 ** 9, str(big)[:5])
n = 12345678901234567890
digits = 0
while n > 0:
    digits += n % 10
    n //= 10
print("digit sum", digits, sum(map(int, str(2 ** 1000))), max(str(3 ** 100)), sorted(set(str(7 ** 50))))
print(int("0"), int("-0"), int("007"), int("  -12_3 "), str(-0), str(10 ** 5), repr(10 ** 25), [10 ** 18, -10 ** 18])
print(float(2 ** 53), float(2 ** 70), 2 ** 70 / 2 ** 10, 2 ** 70 * 0.5, 2 ** 70 + 0.0, 1e16 + 1, 123456789012345678 / 10, int(1e16), int(1.5e17))
print(1e15 + 0.3, 1.5e-7, 0.00001, 1234567890123.0, 12345678901234567890.0, 0.1 ** 10, 2.0 ** 0.5 * 2 ** 0.5, -1e-10)
print(abs(-0.0), -0.0 == 0, max(-0.0, 0), min(0, -0.0), round(-0.4), round(0.4999999), round(2.5, 0), round(-1.25, 1), round(7, 2), round(123.456, -1))
print(True + 0.5, [True, 1] == [1, True], (1, 2.0) == (1.0, 2), True in [1], 1.0 in {True: 0}, {True: 1}.get(1.0), [0, False].count(False), [1, 2, 3].index(2.0))
print(sum([0.1] * 10), sum([1, 2.5]), sum(range(101)), sum([10 ** 20, 1]), min(3, 2.0, 2), max([1, True]), max(True, 1), sorted([2, 1.5, True, False, 0]))
print("%5.2f|%-8s|%+d|%x|%X|%08.3f|%c|%%" % (3.14159, "ab", 5, 255, 255, -3.14159, 65), "%s %s %r" % (1.0, True, 2.0), "%d" % True, "%.3e" % 123456)
print("{0} {1} {0}".format(1.5, 2), "{:^9}|".format("mid"), "{:*>6}".format(42), "{:+.1f}".format(2.25), "{:.0f}".format(0.5), "{:.0f}".format(1.5), "{:g}".format(2.0), "{}".format(2.0), "{:d}".format(10 ** 20), "{:x}".format(2 ** 64), "{:.2%}".format(1 / 8), "{:,}".format(-1234567.5))
print(10 ** 310 / 10 ** 300, 1 / 10 ** 400, -(2 ** 1100) / 2 ** 1000, (2 ** 60 + 1) / 3, 3 ** 100 / 7 ** 40, 0 / -10 ** 30)
s = set([1, 2.0, True, 3])
print(s, sorted(s), {1, 2.0, 3}, {2 ** 53: "int", 2.0 ** 53: "float"}, {2 ** 60, 2.0 ** 60}, 2 ** 53 == 2.0 ** 53)
print(True & False, True ^ True, True | False, False & 1, True & 3, len(str(10 ** 4299)))
print(dict.fromkeys(["ana", "ben"], 0), dict.fromkeys("xy"), sorted(dict.fromkeys([3, 1, 3, 2])))
