#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugins/py2zem/Tree.h"

// The scope pass: which names a program binds, which of them each scope owns and which it hands to
// an outer one, as Python decides it. The emitter declares what this pass finds.

namespace tovimar::py2zem {

/// Script keywords that are no Python keywords, so a Python name may be one of them.
inline const std::set<std::string, std::less<>> kScriptKeywords = {
    "do",   "elseif", "end",  "function", "goto",  "local", "nil", "repeat",
    "then", "until",  "true", "false",    "and",   "or",    "not", "break",
    "for",  "if",     "in",   "return",   "while", "else"};

/// Names that the emitted text calls by itself, so a program that binds one of them gets its own
/// variable of another name and displays, loops and operators keep working.
inline const std::set<std::string, std::less<>> kImplicitNames = {
    "list",       "dict",     "set",          "tuple",       "slice",       "unpack",
    "bit",        "math",     "coroutine",    "bool",        "class",       "meta_generator",
    "_add",       "_to_null", "mod_operator", "operator_in", "operator_is", "coroutine_wrap",
    "_require",   "assert",   "_unpacking",   "_getitem",    "_attr",       "_iter",
    "_iadd",      "_val",     "_sub",         "_mul",        "_div",        "_floordiv",
    "_pow",       "_neg",     "_truthy",      "_kw",         "_assert",     "_name_error",
    "_unpack_to", "_argc",    "_varargs",     "super",       "reduce",      "_unbound",
    "_whole",     "_delitem", "_missing",     "type",        "_eq",         "_ne",
    "_lt",        "_le",      "_gt",          "_ge",         "_float",      "_bigint",
    "_too_many",  "_step",    "select"};

/// The names that the runtime library gives a program, besides those above.
inline const std::set<std::string, std::less<>> kRuntimeNames = {
    "next",     "abs",    "all",       "any",        "ascii",      "bin",          "bool",
    "callable", "divmod", "enumerate", "filter",     "float",      "hex",          "input",
    "int",      "len",    "list",      "map",        "oct",        "max",          "memoryview",
    "min",      "range",  "reduce",    "reversed",   "dict",       "staticmethod", "classmethod",
    "object",   "pow",    "print",     "round",      "set",        "frozenset",    "slice",
    "sorted",   "sum",    "tuple",     "isinstance", "issubclass", "super",        "zip",
    "str",      "repr",   "chr",       "ord",        "bit",        "unpack"};

/// Python's built-in names that the runtime library does not give: a program that uses one is
/// refused, since it would stop where it runs it.
inline const std::set<std::string, std::less<>> kMissingBuiltins = {"type",
                                                                    "id",
                                                                    "hash",
                                                                    "iter",
                                                                    "open",
                                                                    "exit",
                                                                    "quit",
                                                                    "globals",
                                                                    "locals",
                                                                    "vars",
                                                                    "dir",
                                                                    "help",
                                                                    "getattr",
                                                                    "setattr",
                                                                    "hasattr",
                                                                    "delattr",
                                                                    "property",
                                                                    "compile",
                                                                    "eval",
                                                                    "exec",
                                                                    "format",
                                                                    "bytes",
                                                                    "bytearray",
                                                                    "complex",
                                                                    "breakpoint",
                                                                    "aiter",
                                                                    "anext",
                                                                    "Exception",
                                                                    "BaseException",
                                                                    "ValueError",
                                                                    "TypeError",
                                                                    "KeyError",
                                                                    "IndexError",
                                                                    "ZeroDivisionError",
                                                                    "RuntimeError",
                                                                    "StopIteration",
                                                                    "NameError",
                                                                    "AttributeError",
                                                                    "AssertionError",
                                                                    "NotImplementedError",
                                                                    "NotImplemented",
                                                                    "Ellipsis",
                                                                    "__import__",
                                                                    "__build_class__"};

/// Methods of texts: an attribute of these names goes through the runtime, which tells a text
/// from the containers that have methods of the same names.
inline const std::set<std::string, std::less<>> kTextMethods = {
    "strip",    "lstrip",  "rstrip",     "upper",   "lower",   "capitalize", "title",
    "swapcase", "split",   "splitlines", "join",    "replace", "startswith", "endswith",
    "find",     "rfind",   "index",      "count",   "isdigit", "isnumeric",  "isdecimal",
    "isalpha",  "isalnum", "isspace",    "isupper", "islower", "ljust",      "rjust",
    "center",   "zfill",   "format"};

/// Methods of the library's containers, generators and ranges, which their own lookups give.
inline const std::set<std::string, std::less<>> kContainerMembers = {"append",
                                                                     "extend",
                                                                     "insert",
                                                                     "pop",
                                                                     "remove",
                                                                     "clear",
                                                                     "copy",
                                                                     "index",
                                                                     "count",
                                                                     "sort",
                                                                     "reverse",
                                                                     "keys",
                                                                     "values",
                                                                     "items",
                                                                     "get",
                                                                     "update",
                                                                     "setdefault",
                                                                     "popitem",
                                                                     "fromkeys",
                                                                     "add",
                                                                     "discard",
                                                                     "union",
                                                                     "intersection",
                                                                     "difference",
                                                                     "symmetric_difference",
                                                                     "issubset",
                                                                     "issuperset",
                                                                     "isdisjoint",
                                                                     "intersection_update",
                                                                     "difference_update",
                                                                     "symmetric_difference_update",
                                                                     "send",
                                                                     "close",
                                                                     "start",
                                                                     "stop",
                                                                     "step"};

/// Beyond this many names of its own a module keeps them in the block's globals: the script allows
/// a function 200 locals and 60 upvalues, and every function that reads a module's local holds it
/// as an upvalue.
inline constexpr std::size_t kModuleLocals = 40;

/// The most names that a scope declares at its start.
inline constexpr std::size_t kHoistedAtMost = 150;

/// The most targets that one assignment of the script is given.
inline constexpr std::size_t kTargetsAtOnce = 100;

/// The most targets that a loop or comprehension declares as locals of its own: each has a
/// variable of the loop's step besides, and they live beside the names that a scope declares at
/// its start, within the 200 locals of a function.
inline constexpr std::size_t kLoopTargetsAtOnce = 32;

/// What the pass finds in the whole program.
struct ProgramNames {
  /// Every name that the program binds anywhere: a read of any other is the runtime's, or a
  /// NameError.
  std::set<std::string> bound;
  /// Names that `+=` binds, which may hold a text builder: their reads take the text.
  std::set<std::string> builders;
  /// Whether the module binds more names than it may hold as locals.
  bool moduleGlobals = false;
  /// The attributes that the program gives anything: those it assigns, and the names that its
  /// class bodies bind. A read of any other is a method of the library's or an AttributeError.
  std::set<std::string> attributes;
};
ProgramNames ReadProgramNames(const Node& module);

/// What one scope, a module's or a function's body, binds.
struct ScopeNames {
  /// Its own variables, which it declares at its start.
  std::set<std::string> own;
  /// The names that `global` or `nonlocal` hand to an outer scope.
  std::set<std::string> outer;
  /// Where each name is first bound, as (line, column), in the order of the text.
  std::map<std::string, std::pair<int, int>, std::less<>> firstBinding;
};
ScopeNames ReadScopeNames(const std::vector<Node>& body);

/// Where a node stands, as (line, column).
inline std::pair<int, int> PlaceOf(const Node& node) { return {node.Line(), node.Column()}; }

}  // namespace tovimar::py2zem
