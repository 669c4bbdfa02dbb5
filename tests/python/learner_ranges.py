# Ranges and dict views may be looped over again, measured and searched.
r = range(1, 10, 3)
print(r, list(r), list(r), len(r), 4 in r, 5 in r, r[1], r[-1], len(range(0)), bool(range(0)))
d = {"a": 1, "b": 2}
print(d.keys(), d.values(), d.items(), len(d.keys()), "a" in d.keys(), 2 in d.values())
k = d.keys()
d["c"] = 3
print(k, list(k), sorted(d.items(), reverse=True))
for i in r:
    for j in r:
        pass
print(i, j, sum(range(101)), list(range(5, 0, -2)), max(range(4)))
for key, value in d.items():
    print(key, value)
