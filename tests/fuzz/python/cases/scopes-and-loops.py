def f(a, b=2):
    global g
    g = a
    def h():
        nonlocal a
        return a
    return h() + b

n = int(input("n? "))
if n > 1 and n < 10 or n == 0:
    print(f(n))
elif n is None:
    pass
else:
    for i in range(n):
        if i % 2:
            continue
        if i > 5:
            break
