# Texts that need escaping, names that are script keywords, and the comprehension's own name.
end = 3
local = "lo" + 'cal'
function = lambda then: then * 2
nil = None
print(end, local, function(end), nil)
text = "quote \" back \\ tab\t newline\nend"
print(text)
print('single \'quoted\'', "]]", "--[[ not a comment ]]")


def documented(until=1):
    """A docstring with ]] and --[==[ in it."""
    return until + 1


print(documented(), documented(0))
result = [10, 20]
print([result[i] + i for i in range(2)], {result[0]: "r"}[10])
repeat = 0
for goto in range(3):
    repeat += goto
print(repeat)


class Box:
    pass


# A value or a call as a statement leaves the program's own `_` alone, and a statement that opens
# with a parenthesis is no call of the line before.
_ = "kept"
box = Box()
result
(len or print)(result)
(box or None).value = 3
(box or None).value += 1
print(_, box.value, "plain" % ())
