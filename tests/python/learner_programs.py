# Small programs as a learner writes them: a shop, a grade report and a number game.
class Item:
    def __init__(self, name, price, count=1):
        self.name = name
        self.price = price
        self.count = count
    def total(self):
        return self.price * self.count
    def __repr__(self):
        return "Item(%r, %s)" % (self.name, self.price)
class Cart:
    def __init__(self):
        self.items = []
    def add(self, item):
        self.items.append(item)
        return self
    def total(self):
        return sum(item.total() for item in self.items)
    def __len__(self):
        return len(self.items)
cart = Cart()
cart.add(Item("pen", 1.3, 3)).add(Item("book", 12))
print(cart.items, len(cart), cart.total(), "%.2f" % cart.total())
grades = {"ann": [90, 85, 78], "bob": [60, 75, 71], "cy": [88, 92, 97]}
report = []
for name in sorted(grades):
    marks = grades[name]
    average = sum(marks) / len(marks)
    if average >= 85:
        letter = "A"
    elif average >= 70:
        letter = "B"
    else:
        letter = "C"
    report.append((name, round(average, 1), letter))
for name, average, letter in report:
    print(name.ljust(5), str(average).rjust(6), letter)
best = max(report, key=lambda row: row[1])
print("best:", best[0], best)
secret = 37
guesses = [50, 25, 37]
tries = 0
for guess in guesses:
    tries += 1
    if guess < secret:
        print(guess, "is too low")
    elif guess > secret:
        print(guess, "is too high")
    else:
        print("got it in", tries, "tries")
        break
n = 27
steps = 0
while n != 1:
    n = n // 2 if n % 2 == 0 else 3 * n + 1
    steps += 1
print("collatz steps:", steps)
primes = [p for p in range(2, 50) if all(p % d != 0 for d in range(2, p))]
print(primes, len(primes), primes[-3:], 2 ** 10, 10 ** 3, round(2.5), round(3.5), round(-0.5))
table = ""
for row in range(1, 4):
    for col in range(1, 4):
        table += str(row * col).rjust(3)
    table += "\n"
print(table, end="")
print("%5.1f|%-4d|%s" % (3.14159, 42, [1, "a"]), 7 // -2, -7 % 3, abs(-3), int("42") + 1)
