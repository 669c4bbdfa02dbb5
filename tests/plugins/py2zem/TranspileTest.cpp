#include <gmock/gmock.h>

#include "plugins/py2zem/Transpile.h"

// The emitted form where it matters to the runtime: what running it gives is the business of the
// Python journeys, which compare it with Python itself.

namespace tovimar::test {
namespace {

using py2zem::Transpile;

/// The script text without the map of lines at its end.
std::string Code(std::string_view source) {
  const auto transpiled = Transpile(source);
  EXPECT_FALSE(transpiled.error) << transpiled.text;
  return transpiled.text.substr(0, transpiled.text.rfind(py2zem::kLineMapMark));
}

TEST(Transpile, EveryNameOfAScopeIsDeclaredAtItsStart) {
  EXPECT_EQ(
      Code("c = 1\nif c:\n    x = 1\nelse:\n    x = 2\nprint(x)\n"),
      "local c, x\nc = 1\nif (c == true or c ~= nil and c ~= false and bool(c)) then\n    x = 1\n"
      "else\n    x = 2\nend\nprint(x)\n");
  // A function counts what it is handed, and refuses more than it takes.
  EXPECT_EQ(Code("def f():\n    return g()\ndef g():\n    return 1\n"),
            "local f, g\nf = function(...)\n"
            "    if select(\"#\", ...) > 0 then _too_many(select(\"#\", ...), 0, 0, \"f\") end\n"
            "    return (g())\nend\ng = function(...)\n"
            "    if select(\"#\", ...) > 0 then _too_many(select(\"#\", ...), 0, 0, \"g\") end\n"
            "    return 1\nend\n");
  // A function's assignment makes a local of its own, unless `global` hands it to the module.
  EXPECT_EQ(Code("a = 1\ndef f():\n    a = 2\ndef g():\n    global a\n    a = 3\n"),
            "local a, f, g\na = 1\nf = function(...)\n"
            "    if select(\"#\", ...) > 0 then _too_many(select(\"#\", ...), 0, 0, \"f\") end\n"
            "    local a\n    a = 2\n    return nil\nend\ng = function(...)\n"
            "    if select(\"#\", ...) > 0 then _too_many(select(\"#\", ...), 0, 0, \"g\") end\n"
            "\n    a = 3\n    return nil\nend\n");
  // A loop's variable is the scope's, and keeps its last value.
  EXPECT_EQ(Code("for i in range(3):\n    pass\n"),
            "local i\nfor __step1 = 0, _whole(3) - 1, 1 do\n    i = __step1\n\nend\n");
  // Over anything else, the loop's own variables hand each step on.
  EXPECT_EQ(
      Code("for a, b in [(1, 2)]:\n    pass\n"),
      "local a, b\nfor _, __step1, __step2 in _unpacking(_list_of({_tuple_of({1, 2}, 2)}, 1), "
      "false, 2) do\n"
      "    a, b = __step1, __step2\n\nend\n");
}

TEST(Transpile, ADefaultIsEvaluatedOnceAndAPassedNoneIsKept) {
  EXPECT_EQ(Code("c = 1\ny = False if c else 1\n"),
            "local c, y\nc = 1\n"
            "y = ((c == true or c ~= nil and c ~= false and bool(c)) and {false} or {1})[1]\n");
  EXPECT_EQ(Code("def f(b=2):\n    return b\n"),
            "local f\nlocal __default1 = 2\ndo\n    local function __body2(b)\n        return b\n"
            "    end\n    f = function(...)\n        local b = ...\n"
            "        local __argc = select(\"#\", ...)\n"
            "        if __argc > 1 then _too_many(__argc, 0, 1, \"f\") end\n"
            "        if __argc < 1 then b = __default1 end\n"
            "        return __body2(b)\n    end\nend\n");
}

TEST(Transpile, TextsNamesAndTheAccumulatorCannotClash) {
  EXPECT_EQ(Code("s = \"a\\\"b\\n\"\n"), "local s\ns = \"a\\\"b\\n\"\n");
  EXPECT_EQ(Code("end = 1\nx = end\n"), "local py_end, x\npy_end = 1\nx = py_end\n");
  EXPECT_EQ(Code("list = [1]\n"), "local py_list\npy_list = _list_of({1}, 1)\n");
  EXPECT_EQ(Code("l = []\nresult = 0\nr = [result for x in l]\n"),
            "local l, r, result\nl = _list_of({}, 0)\nresult = 0\nr = (function() local result1 = "
            "list({}) local __iterable1 = l local x for _, __step2 in _iter(__iterable1) do x = "
            "__step2 result1.append(result) end return result1 end)()\n");
  EXPECT_EQ(Code("'''a ]] b'''\n"), "--[=[a ]] b]=]\n");
  EXPECT_EQ(Code("'a]'\n"), "--[=[a]]=]\n");
}

TEST(Transpile, AStatementThatOpensWithAParenthesisIsPartedFromTheLineBefore) {
  // The script takes no empty statement at the start of a block to part it from the line before.
  EXPECT_EQ(
      Code("f = None\ng = None\nif f:\n    (f or g)(1)\n"),
      "local f, g\nf = nil\ng = nil\nif (f == true or f ~= nil and f ~= false and bool(f)) then\n"
      "    do (_truthy(f) or g)(1) end\nend\n");
}

TEST(Transpile, ANameThatNothingBindsIsANameErrorWhereItIsRead) {
  EXPECT_EQ(Code("print(x)\n"), "print((_name_error(\"x\")))\n");
  EXPECT_EQ(Code("_ = 5\nprint(_)\n"), "local _\n_ = 5\nprint(_)\n");
}

TEST(Transpile, EachLineOfTheScriptKnowsItsPythonLine) {
  // The lines that take a function's arguments apart belong to its def, and so do those that
  // hold its body apart from them.
  const auto transpiled = Transpile("x = 1\n\ndef f(a):\n    return a\n");
  ASSERT_FALSE(transpiled.error);
  EXPECT_THAT(transpiled.text,
              testing::EndsWith("\n-- python lines: 1,1,3,3,4,4,3,3,3,3,3,3,3,3\n"));
}

TEST(Transpile, WhatItDoesNotTakeIsReportedWhereItStands) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"a:[]", "invalid syntax at line 1 offset 2 in code 'a:[]'"},
      {"x = 1\nwith open(f) as g:\n    pass\n",
       "invalid syntax at line 2 offset 1 in code 'with open(f) as g:' (not taken: the with "
       "statement)"},
      {"try:\n    pass\nexcept:\n    pass\n",
       "invalid syntax at line 1 offset 1 in code 'try:' (not taken: the try statement)"},
      {"f(a=1)\n",
       "invalid syntax at line 1 offset 3 in code 'f(a=1)' (not taken: keyword arguments"},
      {"print(f'{x}')\n",
       "invalid syntax at line 1 offset 7 in code 'print(f'{x}')' (not taken: f-strings)"},
      {"import math\n",
       "invalid syntax at line 1 offset 1 in code 'import math' (not taken: the module 'math')"},
      {"print(type(1))\n",
       "invalid syntax at line 1 offset 7 in code 'print(type(1))' (not taken: the built-in "
       "'type')"},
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
