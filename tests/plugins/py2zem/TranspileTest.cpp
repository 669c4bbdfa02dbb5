#include <gmock/gmock.h>

#include "plugins/py2zem/Transpile.h"

// The emitted form where it matters to the runtime: what running it gives is the business of the
// Python journeys, which compare it with Python itself.

namespace tovimar::test {
namespace {

using py2zem::Transpile;

std::string Code(std::string_view source) {
  const auto transpiled = Transpile(source);
  EXPECT_FALSE(transpiled.error) << transpiled.text;
  return transpiled.text;
}

TEST(Transpile, NamesBoundInBranchesAndFunctionsDefinedLaterAreDeclaredFirst) {
  EXPECT_EQ(Code("if c:\n    x = 1\nelse:\n    x = 2\nprint(x)\n"),
            "local x\nif bool(c) then\n    x = 1\nelse\n    x = 2\nend\nprint(x)\n");
  EXPECT_EQ(Code("def f():\n    return g()\ndef g():\n    return 1\n"),
            "local f, g\nf = function()\n    return g()\nend\ng = function()\n    return 1\nend\n");
}

TEST(Transpile, TheChosenValueAndAFalseArgumentSurvive) {
  EXPECT_EQ(Code("y = False if c else 1\n"), "local y = (bool(c) and {false} or {1})[1]\n");
  EXPECT_EQ(Code("def f(b=2):\n    return b\n"),
            "local f\nf = function(b)\n    if b == nil then b = 2 end\n    return b\nend\n");
}

TEST(Transpile, TextsNamesAndTheAccumulatorCannotClash) {
  EXPECT_EQ(Code("s = \"a\\\"b\\n\"\n"), "local s = \"a\\\"b\\n\"\n");
  EXPECT_EQ(Code("end = 1\nx.then = end\n"), "local py_end = 1\nx[\"then\"] = py_end\n");
  EXPECT_EQ(Code("list = [1]\n"), "local py_list = list({1})\n");
  EXPECT_EQ(Code("r = [result for x in l]\n"),
            "local r = (function() local result1 = list({}) for _, x in l do "
            "result1.append(result) end return result1 end)()\n");
  EXPECT_EQ(Code("'''a ]] b'''\n"), "--[=[a ]] b]=]\n");
  EXPECT_EQ(Code("'a]'\n"), "--[=[a]]=]\n");
}

TEST(Transpile, AStatementThatOpensWithAParenthesisIsPartedFromTheLineBefore) {
  // The script takes no empty statement at the start of a block to part it from the line before.
  EXPECT_EQ(Code("if c:\n    (f or g)(1)\n"), "if bool(c) then\n    do (f or g)(1) end\nend\n");
  EXPECT_EQ(Code("f()\n(-a).x += 1\n"), "f()\ndo (-a).x = _add((-a).x, 1) end\n");
}

TEST(Transpile, AValueAsAStatementKeepsNoPlaceAndNoName) {
  // Each one had declared a local of its own, 200 of them were more than a function may hold, and
  // the last hid the program's own `_`.
  EXPECT_EQ(Code("_ = 5\nx\n-x\nprint(_)\n"),
            "local _ = 5\ndo local _ = x end\ndo local _ = (-x) end\nprint(_)\n");
}

TEST(Transpile, ANameBoundAgainTakesNoNewPlace) {
  EXPECT_EQ(Code("import m\nimport m\n"), "local m = _require(\"m\")\nm = _require(\"m\")\n");
  // A new local `a` would hide the one that `f` reads.
  EXPECT_EQ(Code("a = 1\ndef f():\n    return a\na, b, b = 2, 3, 4\n"),
            "local a, f\na = 1\nf = function()\n    return a\nend\nlocal b\na, b, b = 2, 3, 4\n");
}

TEST(Transpile, WhatItDoesNotTakeIsReportedWhereItStands) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"a:[]", "invalid syntax at line 1 offset 2 in code 'a:[]'"},
      {"x = 1\nwith open(f) as g:\n    pass\n",
       "invalid syntax at line 2 offset 1 in code 'with open(f) as g:'"},
      {"f(a=1)\n", "invalid syntax at line 1 offset 3 in code 'f(a=1)'"},
      {"print(f'{x}')\n", "invalid syntax at line 1 offset 7 in code 'print(f'{x}')'"},
      {"def f(:\n", "invalid syntax at line 1 offset 7 in code 'def f(:'"},
      {"() = d\n", "invalid syntax at line 1 offset 1 in code '() = d'"},
      // What Python refuses only when it compiles the tree.
      {"x = 1\nbreak\n",
       "invalid syntax at line 2 offset 1 in code 'break' ('break' outside loop)"},
      {"while x:\n    def g():\n        continue\n",
       "invalid syntax at line 3 offset 9 in code '        continue' ('continue' not properly in "
       "loop)"},
      {"def f():\n    nonlocal q\n",
       "invalid syntax at line 2 offset 5 in code '    nonlocal q' (no binding for nonlocal 'q' "
       "found)"},
  };
  for (const auto& each : cases) {
    const auto transpiled = Transpile(each.source);
    EXPECT_TRUE(transpiled.error) << each.source;
    EXPECT_THAT(transpiled.text, testing::StartsWith(each.message)) << each.source;
  }
}

}  // namespace
}  // namespace tovimar::test
