# Slices with negative steps, assignment to slices, del of elements and keys, *args, loops with break and continue.
l = list(range(10))
print(l[::-1], l[::-2], l[8:2:-2], l[-3:], l[:-3], l[-1:-4:-1], l[5:1], l[100:], l[-100:2])
s = "hello world"
print(s[::-1], s[-5:], s[::3], s[6:0:-1], s[-1], s[:100])
t = (1, 2, 3, 4)
print(t[::-1], t[1:3], t[-2:])
l[2:5] = ["a", "b"]
print(l)
l[:0] = [100]
print(l)
l[len(l):] = [200, 300]
print(l)
l[::2] = [0] * len(l[::2])
print(l)
del l[1:3]
print(l)
m = [1, 2, 3]
m[1:2] = []
print(m)
m[:] = "xyz"
print(m)
n = [1, 2, 3, 4, 5]
del n[::2]
print(n)
print(n * 2, [0] * 3, "ab" * 3, 3 * [1])
def total(*args):
    return sum(args)
print(total(), total(1, 2, 3), total(*[4, 5]))
def show(first, *rest):
    print(first, rest)
show(1)
show(1, 2, 3)
i = 0
while i < 5:
    i += 1
    if i == 2:
        continue
    if i == 4:
        break
    print("i", i)
for a in range(3):
    for b in range(3):
        if b > a:
            break
        print(a, b, end="; ")
print()
grid = [[1, 2], [3, 4]]
del grid[0][1]
print(grid)
d = {"a": 1, "b": 2, None: 3}
del d["a"], d[None]
print(d)
m = list(range(6))
del m[-1]
del m[::-2]
print(m)
m[1:1] = (7, 8)
m[-1:] = "z"
print(m)
m[0:2] += ["p"]
print(m)
w = [1, 2, 3]
w[:] = w + w
print(w)
w[::-1] = range(6)
print(w)
