# None kept inside containers, and the methods that see it.
l = [None, 4, 3, None, 2, 1, None]
print(len(l), l.count(None), [v for v in l if v is not None])
t = tuple([1, "a", None])
print(len(t), t[2], t.count(None))
d = {"name": "john", 1: 26, None: None}
print(len(d), d[None], d.get(None, "x"), d.get("home"), None in d)
d[None] = 5
print(d[None], d.pop(None), len(d))
s = {0, 1, 2, 3, None, None}
print(len(s), None in s, 4 in s)
s.discard(None)
s.add(4)
print(len(s), None in s, sorted(s))
f = frozenset({0, 1, None})
print(len(f), None in f, f.copy() is f, sorted(f.difference({None})))
keys = {}.fromkeys([1, 2, None])
print(len(keys), keys[None], keys.setdefault(3), len(keys))
m = [0]
m.insert(-1, None)
print(m, m.index(None))
print(bool([None]), bool([]), bool({}), bool(0), bool(""), bool(None), not [])
