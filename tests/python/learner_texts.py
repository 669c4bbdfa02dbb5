# Text methods, counting words, repr of quotes, and floats as str writes them.
s = "Hello, World"
print(s.lower().count("o"), s.split(", "), s[::-1].upper(), s.find("World"), s.replace("World", "there"))
print(s.startswith("Hell"), s.endswith("x"), s.isalpha(), "abc123".isalnum(), "  ".isspace(), "42".isdigit())
words = "the quick brown fox jumps over the lazy dog".split()
freq = {}
for w in words:
    freq[w] = freq.get(w, 0) + 1
print(sorted(freq.items(), key=lambda kv: (-kv[1], kv[0]))[:3])
print(" ".join(w.capitalize() for w in words), len(words), max(words, key=len), min(words))
print("-" * 10, "=" * 0, "ab".ljust(5, ".") + "|", "ab".rjust(5) + "|", "7".zfill(3), "-7".zfill(4))
print(repr(""), repr("a'b\"c"), repr("\\"), str("x"), repr(["it's"]), ("a",), ())
t = "a-b-c"
a, b, c = t.split("-")
print(a, b, c, t.partition("-") if False else t.rsplit("-", 1) if False else t.split("-", 1))
print(ord("A") - ord("a"), "".join(chr(ord(ch) + 1) for ch in "HAL"), "abc" * 2 + "d")
n = 0
text = ""
while n < 5:
    text += str(n)
    n += 1
else_part = "no"
print(text, len(text), text[1:-1], list(text)[::2])
print("%-8s|%8s|" % ("left", "right"), "%3d|%-3d|%03d" % (5, 5, 5))
print("{0:>5}{1:<5}{0:^5}".format("a", "b"))
print(str(1/3), str(2/3), 10/3, 1e-10, 123456789012.5, 0.1 * 3, 100 / 3.0)
print([1.5, 2.25], (0.1, 0.2), {"k": 0.5}, {1.5})
lines = "one\ntwo\n\nthree".splitlines()
print(lines, [l for l in lines if l], "\n".join(lines).count("\n"))
print("a" in "abc" and "d" not in "abc", "abc" < "abd" < "b", sorted("bca") == list("abc"))
print("x".join([]), "".join(["a"]), ",".join("abc"), "ab".split("ab"), "".split())
