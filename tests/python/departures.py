# departure: 4 / 2 and float(10) print without ".0", since there is one number kind
print(4 / 2, float(10), 7 / 2)
