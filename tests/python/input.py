# A program that asks, inside a generator and a sort key as well.
name = input("name? ")
print("hello " + name)


def answers(n):
    for i in range(n):
        yield input()


print([a for a in answers(2)])
print(sorted(["b", "a"], key=lambda w: input() + w))
