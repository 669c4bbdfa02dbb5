if c:
    (f or g)(1)
"abc".upper()
3()
