import json
from math import floor

class Point(object):
    def __init__(self, x, y=0):
        self.x = x
        self.y = y

    def norm(self):
        return self.x * self.x + self.y * self.y

def count(n, *rest):
    i = 0
    while i < n:
        yield i
        i += 1

points = [Point(a, b) for a, b in zip([1, 2, 3], [4, 5, 6]) if a != 2]
total = sum(p.norm() for p in points)
words = {"a": 1, "b": 2}
for k, v in sorted(words.items(), key=lambda kv: kv[1], reverse=True):
    print(k, v)
s = {1, 2, 3}
t = (1,)
print(total if total > 10 else -total, list(count(3)), s, t[0], "%d items" % len(points))
x = [1, 2, 3][::2]
del x
assert not None
