# Numbers, operators and bit operations.
a = 1 + 2
print(a, a - 4, (a - 4) * 10, -10 / 4, 10 // 4, 100 % 3, 2 ** 10)
x = 1
x += 2
x -= 4
x *= 5
x /= -2
print(x)
y = 2
y **= 10
y %= 3
print(y)
print(10 >> 1, 10 >> 3, -10 >> 1, -10 >> 3, 1 << 30, 15 & 10, 15 | 2, 15 ^ 11, ~1, ~10)
print(1 and 2, 1 or 2, not 1, not not 1, (1 and 2) or 3, 1 or (2 and 3))
print(1 if True else 0, 0 if False else 1, False if 1 > 0 else True)
print(abs(-10), abs(1.07), abs(-0.52), pow(2, 9, 3), round(10.51, 1))
print(bin(10), hex(100000), oct(1000), bin(-5), hex(-255))
print(int("10", 16), int(" 10", 10), int("-0x10", 0), int(-10.5), float("10.8"))
print(max(3, 9, 4), min([4, 2, 8]), sum([1, 2, 3], 4), len("hello"))
print("begin" + "end", "%s %d" % ("hello", 10), "%d items" % 10.0)
print(1 < 2 < 3, 3 > 2 > 5)
