# Everyday programs: an inventory, words, digits, FizzBuzz, copies of lists and operators.
inventory = {"apples": 3, "pears": 0}
inventory["apples"] -= 1
inventory.setdefault("plums", 5)
del_keys = [k for k, v in inventory.items() if v == 0]
for k in del_keys:
    inventory.pop(k)
print(inventory, inventory.popitem(), inventory)
names = ["Ann", "bob", "Cy"]
print([n.upper() for n in names if n[0].isupper()], names.count("bob"), "bob" not in names)
text = "one two three two one"
seen = []
for w in text.split():
    if w not in seen:
        seen.append(w)
print(seen, text.split(" ", 2), text.rfind("one"))
print(list(range(10))[2:8:2], list(range(10))[::-3], "abcdef"[-3:], "abcdef"[::-2])
n = 12345
digits = [int(d) for d in str(n)]
print(digits, sum(digits), int("".join(reversed(str(n)))), str(n)[::-1])
def is_palindrome(s):
    s = s.lower().replace(" ", "")
    return s == s[::-1]
print(is_palindrome("Never odd or even"), is_palindrome("abc"))
grid = [[0] * 3 for _ in range(2)]
grid[0][1] = 5
print(grid, len(grid), len(grid[0]))
fizz = []
for i in range(1, 16):
    if i % 15 == 0:
        fizz.append("FizzBuzz")
    elif i % 3 == 0:
        fizz.append("Fizz")
    elif i % 5 == 0:
        fizz.append("Buzz")
    else:
        fizz.append(str(i))
print(", ".join(fizz))
a = [1, 2, 3]
b = a[:]
b.append(4)
c = list(a)
c[0] = 9
print(a, b, c, a + b, a * 2, [x for x in a for _ in range(2)])
temps = {"mon": 20.5, "tue": 22.1}
for day in temps:
    print(day + ": " + str(temps[day]))
print(max(temps.values()), min(temps, key=temps.get), sorted(temps.items(), key=lambda x: x[1]))
x = 10
x //= 3
y = 2
y **= 5
z = 17
z %= 5
print(x, y, z, 10 - -2, 3 * -1, (2 + 3) * 4, 2 + 3 * 4, 2 ** 3 ** 2, -2 ** 2)
