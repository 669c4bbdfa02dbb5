# Texts: indexing, slicing, loops over characters, methods and building in a loop.
word = "Python"
print(word[0], word[-1], word[1:4], word[::-1], word[::2], len(word))
vowels = 0
for letter in word.lower():
    if letter in "aeiou":
        vowels += 1
print("vowels:", vowels)
sentence = "  the quick brown fox  "
words = sentence.split()
print(words, len(words), "-".join(words), sentence.strip().title())
print("fox" in sentence, sentence.find("quick"), sentence.count("o"), "a,b,,c".split(","))
line = ""
for i in range(5):
    line += str(i) + " "
print(line.rstrip(), "x" * 3, "ab" + "cd", "%s has %d letters" % (word, len(word)))
print("{} + {} = {}".format(1, 2, 1 + 2), "{:.2f}".format(3.14159), "{:>5}|".format("ab"))
name = "ümlaut"
print(len(name), name[0], word.upper(), list("abc"), sorted("cba"), ord("A"), chr(66))
print(repr("it's"), str(42) + "!", "10".zfill(4), "Hello".startswith("He"), "x".isdigit())
