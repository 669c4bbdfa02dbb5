# Sets of whole numbers come out in the order of Python's hash table.
print({3, 1, 2}, {9, 2, 3, 4}, set([5, 3, 5, 1]), {100, 7, 64, 8}, {0, 8, 16, 1})
s = {3, 1, 2}
s.add(10)
s.add(0)
print(s, list(s), sorted(s), len(s))
rolls = [6, 2, 6, 4, 1, 2]
print(set(rolls), {r * 10 for r in rolls}, set(range(20, 0, -3)))
a = {1, 2, 3, 4}
b = {3, 4, 5, 6}
print(a | b, a & b, a - b, a ^ b, a.union(b), frozenset(a))
big = set(range(40, 0, -1))
print(list(big)[:5], {12, 5, 33, 64, 1000, 9})
for x in {30, 10, 20}:
    print(x)
print({"only"}, {True, 5} if False else {5, 1})
print({-1, 3, -5, 0}, {-2, -1}, set([-10, 10, -3, 7]), {-8, 8, 0})
print({5, 13, 21, 29, 37, 45, 53, 61, 69, 77, 85})
# Of equal sizes, or a smaller other, the members come as the other shows them.
print({True} & {1, 1.0}, {1, 1.0} & {True}, {1, 2, 3} & {2.0}, {2.0} & {1, 2, 3})
print({True, 2}.intersection([1, 2.0]), {0}.intersection({False, 5}, [0.0]))
kept = {1, 2, 3}
kept &= {True, 3.0}
print(kept, frozenset({1}) & {True})
