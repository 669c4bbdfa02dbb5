text = "done" % ()
print("%s-%s" % (1, 2), text)
