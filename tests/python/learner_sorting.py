# Sorting with key= and reverse=, its stability, min and max with key= and default=, and dict methods.
pairs = [("b", 2), ("a", 2), ("c", 1), ("d", 3), ("e", 1)]
print(sorted(pairs, key=lambda p: p[1]))
print(sorted(pairs, key=lambda p: p[1], reverse=True))
print(sorted(pairs))
print(sorted(pairs, reverse=True))
words = ["banana", "Apple", "cherry", "apple", "Banana"]
print(sorted(words))
print(sorted(words, key=str.lower))
print(sorted(words, key=len))
print(sorted(words, key=lambda w: (len(w), w)))
nums = [5, 3, 8, 1, 9, 2]
nums.sort()
print(nums)
nums.sort(reverse=True)
print(nums)
nums.sort(key=lambda n: n % 3)
print(nums)
print(min(pairs, key=lambda p: p[1]), max(pairs, key=lambda p: p[1]))
print(min([], default=0), max([], default="none"), min(3, 1, 2), max("hello"))
print(min([4, 2, 8], key=lambda x: -x), max(words, key=len))
print(sum([1, 2, 3]), sum([0.5, 0.25]), sum([[1], [2]], []), sum(range(10), 100))
print(any([]), all([]), any([0, "", None]), all([1, "a", [0]]), any(x > 3 for x in nums))
print(all(w.isalpha() for w in words))
print(sorted({3: "c", 1: "a", 2: "b"}))
print(sorted("hello"))
print(list(reversed([1, 2, 3])), list(reversed("abc")))
d = {"a": 1, "b": 2}
print(d.get("a"), d.get("z"), d.get("z", 0))
print(d.setdefault("c", 3), d.setdefault("a", 100), d)
d.update({"d": 4, "a": 10})
print(d)
print(d.pop("b"), d.pop("zz", "gone"), d)
inv = {}
for k, v in d.items():
    inv[v] = k
print(inv)
counts = {}
for ch in "mississippi":
    counts[ch] = counts.get(ch, 0) + 1
print(counts)
groups = {}
for w in ["apple", "avocado", "banana", "blueberry", "cherry"]:
    groups.setdefault(w[0], []).append(w)
print(groups)
print(list(d.keys()), list(d.values()), list(d.items()))
print("a" in d, 10 in d, 10 in d.values(), ("a", 10) in d.items())
print("ss" in "mississippi", "x" in "abc", "" in "abc")
print(3 in [1, 2, 3], [1] in [[1], [2]], 4 not in {1, 2}, (1, 2) in {(1, 2): "p"})
del d["a"]
print(d, len(d))
e = dict(d)
e["new"] = 1
print(d == e, sorted(e))
squares = dict((i, i * i) for i in range(4))
print(squares)
print(dict(zip(["x", "y"], [1, 2])))

merged = {}
merged.update(d)
merged.update([("x", 1)])
print(merged)
