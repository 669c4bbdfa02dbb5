def f(a):
    if a:
        break
    return a
