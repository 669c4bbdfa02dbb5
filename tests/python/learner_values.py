# Values as Python writes them: numbers, texts, containers and formatting.
def fact(n):
    return 1 if n <= 1 else n * fact(n - 1)
print(fact(10), fact(20))
print(0.1 + 0.2, 1 / 3, 2 ** 0.5, 1e-7, 1e20, 123456789 * 1000)
print(round(3.14159, 2), round(2.675, 2), int(3.9), int(-3.9))
print(str(True), str(None), str([1, "a"]), repr([1, "a"]), str((1,)), str(()))
print(10 == 10.0, 3 > 2 > 1, 1 < 2 == 2, not [], not [0])
x = [3, 1, 2]
y = x
y.append(4)
print(x, x is y, x == [3, 1, 2, 4], sorted(x) is x)
s = "Hello, World"
print(s.lower().count("l"), s.replace("l", "L", 2), s[7:], s[-5:-1], s[100:], s.split(", "))
print(s.index("W"), s.find("z"), s * 0, s.center(16, "*"), s.endswith(("ld", "x")))
nested = {"a": {"b": [1, 2, {"c": 3}]}}
print(nested["a"]["b"][2]["c"], nested)
print(list(map(str, [1, 2, 3])), list(map(int, ["4", "5"])), "".join(map(str, range(3))))
print(abs(-2.5), pow(2, 10), pow(2, 10, 1000), min(3, 1, 2), max("abc"), sum([0.1] * 10))
t = (1, 2, 3)
a, b, c = t
print(a + b + c, t * 2, t + (4,), t.count(2), t.index(3), len(t), t[::-1])
print(bin(10), hex(255), oct(8), int("ff", 16), int("0b101", 0), float("3.5"))
print("%s %r %d %5.2f %-5s| %05d %x %%" % ("a", "b", 3.9, 3.14159, "xy", 42, 255))
print(list(reversed([1, 2, 3])), [i * j for i in range(1, 3) for j in range(1, 3)])
count = {}
for w in "the cat the dog the end".split():
    count[w] = count.get(w, 0) + 1
print(max(count, key=count.get), sorted(count.items(), key=lambda kv: -kv[1]))
words = ["b", "a", "c"]
words.sort(reverse=True)
print(words, words.pop(), words, "x".join([]), " ".join(["solo"]))
print(isinstance(True, int), isinstance(1, bool), 7 // 2 * 2 + 7 % 2, -(-3), +4)
i = 0
while i < 3:
    i += 1
    if i == 2:
        continue
    print("i", i)
print(any([]), all([]), bool(None), bool("0"), bool(0.0), [1, 2][True])
