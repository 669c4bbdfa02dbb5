# Lists, tuples, dicts and sets through their methods.
l = [None, 4, 3, None, 2, 1, None]
print(len(l), l[0], l[1], l.count(None), l[-1], l[-7])
n = [0, 1, 2, 3, 0, 1, 2, 3]
print(n.index(0, 4), n.index(0, -4), n.index(0, 1, 5), n.index(3))
m = [0]
m.insert(0, -1)
m.insert(-10, -2)
m.insert(3, 1)
m.insert(10, 10)
m.insert(-1, None)
print(m)
p = [0, 1, None, 2, 3, 4]
print(p.pop(), p.pop(0), p.pop(-2), p)
r = [0, None, 1, 2, 3, 4, 0, None]
r.remove(0)
print(r)
s = [4, 1, 2, 0, 3]
s.sort()
print(s, sorted([0, 3, -2, 5, 6, 9]), list(reversed([3, 1, 4])))
s.sort(reverse=True)
print(s, sorted(["bb", "a", "ccc"], key=len))
c = [1, 2, 3]
d = c.copy()
d[0] = 9
d.append(4)
c.extend(c)
print(c, d)
print([1, 2, 3, 4][0:2], [1, 2, 3, 4][:3], [1, 2, 3, 4][0:-1], [1, 2, 3, 4][1:])
t = (1, "a", "z", "pi", "a", "c", "c")
print(t.count("a"), t.index("a"), t.index("a", 2), t[0], len(t), t)
dd = {"name": "john", "age": 20}
print(dd["name"], dd.get("home"), dd.get("home", "cn"), dd.pop("name"), dd.pop("name", "jane"))
print(dd.setdefault("age", 3), dd.setdefault("hair", "black"), len(dd))
dd.update({"age": 22})
print(dd["age"], "age" in dd, "nose" in dd)
ks = sorted(dd.keys())
print(ks, sorted([v for v in dd.values() if v != "black"]))
s1 = {1, 2, 3, 4, 5, 6}
s2 = {2, 4, 6, 8}
print(sorted(s1.difference(s2)), sorted(s1.intersection(s2)), sorted(s1.union(s2)))
print(sorted(s1.symmetric_difference(s2)), s1.isdisjoint(s2), {2, 6}.issubset(s1), s1.issuperset({2, 6}))
s1.add(10)
s1.discard(1)
print(len(s1), 10 in s1, 1 in s1, 3 in frozenset(s1))
print(list(zip([0, 1, 2], ["a", "b", "c"]))[1][1], list(map(lambda v: v * v, [0, 1, 2])))
print(list(filter(None, [0, 1, 2, 0])), all([]), any([0, 0]))
for i, v in enumerate(["x", "y"], 1):
    print(i, v)
# Several loop targets take each pair apart, from zip, from a list of tuples and in comprehensions.
for name, count in zip(["a", "b"], [1, 2]):
    print(name, count)
for x, y in [(1, 2), (3, 4)]:
    print(x + y)
print([p * q for p, q in [[2, 3], [4, 5]]], sum(a - b for a, b in zip([9, 8], [1, 2])))
for key, value in {"k": None}.items():
    print(key, value)
# Keys named as methods stay items; the methods stay methods.
named = {"get": 3, "size": 2, "keys": 1}
print(named.get("get", 0), named["size"], list(named.keys()), named.get("none", "-"))
