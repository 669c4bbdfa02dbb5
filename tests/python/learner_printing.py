# print with * and its keywords, nested containers, aliasing of lists, and building one dict from another.
print(*[1, 2, 3], sep=", ")
print(*"abc")
print(*range(3))
print(*{"a": 1, "b": 2}, sep="-", end=".\n")
def f(*a):
    return a
print(f(*"xy"), f(1, *(2, 3)), f(*(x * 2 for x in range(3))), max(*[4, 9, 2]), min(*[[3, 1]], key=lambda v: v))
print(*[None, 1])
print()
print(*[1, 2, 3], sep=", ")
print("a", "b", sep="")
print("x", end="!\n")
print(*"abc")
items = {"b": 2, "a": 1}
copy = {}
for k in items:
    copy[k.upper()] = items[k] * 10
print(copy, list(copy), len(copy))
nested = {"x": {"y": [1, {"z": (2,)}]}}
print(nested["x"]["y"][1]["z"][0], nested)
matrix = [[0] * 3 for _ in range(2)]
matrix[0][1] = 5
print(matrix)
alias = [[0] * 2] * 2
alias[0][0] = 1
print(alias)
a = [1, 2]
b = a
b += [3]
print(a, a is b, a == [1, 2, 3], [] is [])
t = (1, [2])
t[1].append(3)
print(t)
print(list(zip(*[[1, 2], [3, 4]])), dict([("a", 1)]))
print(sorted([[2, "b"], [1, "z"], [2, "a"]]), sorted([3, 1, 2], key=lambda v: -v)[0])
print(max({"a": 3, "b": 5}, key=lambda k: {"a": 3, "b": 5}[k]), sum({1: 0, 2: 0}))
s = {3, 1, 2}
print(s, sorted(s), {x * 2 for x in s}, len(s | {9}))
print(list(map(str, range(3))), list(filter(lambda v: v > 1, [0, 1, 2, 3])))
print(abs(-7.25), round(7.25, 1), round(-7.5), int(7.999), 7 // 2.0 == 3)
