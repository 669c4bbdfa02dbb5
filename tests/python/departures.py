# departure: -7 % 3 is -1, as the remainder takes the sign of the left side
# departure: indexes clamp, so l[10] reads the last element
# departure: l[::-1] is empty
# departure: divmod gives two values, not a pair
# departure: 4 / 2 and float(10) print without ".0", since there is one number kind
# departure: zip gives lists, not tuples
# departure: a function that assigns a name of an enclosing scope assigns that variable
print(-7 % 3)
l = [1, 2, 3]
print(l[10], l[-10])
print(l[::-1])
print(divmod(10, 3))
print(4 / 2, float(10))
print(list(zip([0, 1], ["a", "b"])))
total = 0
def bump():
    total = 5
bump()
print(total)
