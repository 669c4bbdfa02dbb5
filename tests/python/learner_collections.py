# Lists, tuples, dicts and sets as a learner uses them.
scores = {"ann": 90, "bob": 72, "cy": 85}
scores["dee"] = 60
for name, score in scores.items():
    print(name, score)
print(scores, list(scores), list(scores.values()), "bob" in scores, len(scores))
print(sorted(scores, key=lambda n: scores[n]), max(scores, key=lambda n: scores[n]))
people = [("bob", 25), ("ann", 30), ("cy", 25)]
print(sorted(people, key=lambda p: (-p[1], p[0])))
print(sorted(people), min(people), people[0] == ("bob", 25), (1, 2) < (1, 3))
grid = {}
grid[(0, 1)] = "a"
grid[(0, 1)] = "b"
print(grid, (0, 1) in grid, grid.get((5, 5), "none"))
nums = [5, 3, 8, 1]
nums.sort()
print(nums, nums[::-1], nums[1:3], nums[-2:], [0] * 3, [1, 2] + [3])
a = nums
a += [9]
print(nums, a is nums, nums.index(8), nums.pop(), nums.pop(0), nums)
counts = {}
for ch in "banana":
    counts[ch] = counts.get(ch, 0) + 1
print(counts, divmod(17, 5), -7 % 3, 7 % -3, -7 // 2)
matrix = [[1, 2], [3, 4]]
print([row[1] for row in matrix], [[0] * 2 for _ in range(2)], list(zip([1, 2], "ab")))
print(list(enumerate(["x", "y"], 1)), dict(zip("ab", [1, 2])), tuple([1, 2]), sum([1, 2, 3]))
first, rest = (1, [2, 3])
print(first, rest)
print([1, 2] == [1, 2], {"a": 1} == {"a": 1}, {1, 2} == {2, 1}, [] == (), len({3, 3, 1}))
