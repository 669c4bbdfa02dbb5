#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/py2zem/LineMap.h"
#include "plugins/py2zem/Scopes.h"
#include "plugins/py2zem/Tree.h"

// The emitter's state and passes, shared by the files that write each kind of construct:
// Emitter.cpp (names, scopes and output), EmitStatements.cpp, EmitFunctions.cpp (functions,
// classes and lambdas), EmitExpressions.cpp and EmitNumbers.cpp (numbers and operators).

namespace tovimar::py2zem::emitting {

/// The names declared in one block, each with how it is read: empty for a local of its own name,
/// else the element of a table that holds it.
using Names = std::map<std::string, std::string, std::less<>>;

/// A text as a script literal.
std::string Quote(std::string_view text);

/// A block comment that its text cannot close.
std::string BlockComment(std::string_view text);

class Emitter {
 public:
  Emitter(const Node& module, LineMap& lines);

  std::string Take() { return std::move(out_); }

 private:
  struct Scope {
    enum class Kind { Module, Function, Class };
    Kind kind;
    /// Names declared in each open block, outermost first.
    std::vector<Names> blocks;
    /// In a class body, the variable that holds the class being made.
    std::string classRef;
    /// The names that `global` or `nonlocal` hand to an outer scope.
    std::set<std::string> outer = {};
    /// Where each of its own variables is first bound: a read before that, outside a loop, finds
    /// it unbound.
    std::map<std::string, std::pair<int, int>, std::less<>> firstBinding = {};
    /// Python's qualified name of the function or class, as its errors name it.
    std::string qualname = {};
  };

  /// The qualified name of a function or class called `name` defined in the innermost scope.
  std::string QualifiedName(const std::string& name) const;

  // Names and scopes.

  /// Whether a binding here declares no local: at the level of a module with many names.
  bool BindsGlobal() const;
  std::string LocalKeyword() const { return BindsGlobal() ? "" : "local "; }

  /// The script name of a Python name.
  std::string Local(const std::string& name) const;

  static std::string Member(const std::string& name);

  /// Whether the innermost scope has its own variable of the name.
  bool DeclaredHere(const std::string& name) const;
  bool Outer(const std::string& name) const { return scopes_.back().outer.contains(name); }
  /// Whether a binding of the name needs no declaration: the scope has it, or hands it outward.
  bool Bound(const std::string& name) const { return DeclaredHere(name) || Outer(name); }

  bool DeclaredInFunctions(const std::string& name) const;

  Scope& Current() { return scopes_.back(); }
  bool InClass() const { return scopes_.back().kind == Scope::Kind::Class; }

  void Declare(const std::string& name, std::string heldAs = {});

  /// How a read of the name is written.
  std::string Resolve(const std::string& name) const;

  /// Declares, at the top of a function or module scope, the names that a later binding would
  /// otherwise declare where nothing outside it could see them: those bound inside blocks, the
  /// functions and classes (so that one defined further down can be called), and those read by a
  /// nested function.
  void Hoist(const std::vector<Node>& body, const Names& parameters);

  // Output.

  void Line(std::string_view text);

  void Block(const std::vector<Node>& statements);

  void Statements(const std::vector<Node>& statements);

  // Statements.

  void Statement(const Node& node, bool last);

  void ExpressionStatement(const Node& node);

  /// Declares or assigns the names, as the statement's binding rules say, giving the left side.
  std::string BindNames(const std::vector<std::string>& names);

  std::string Target(const Node& target);

  void Assign(const Node& node);

  void AugAssign(const Node& node);

  /// An assignment whose left side opens with a parenthesis, as `("abc").u` does, would read as a
  /// call of the line before; in a block of its own it follows a keyword.
  void AssignmentLine(const std::string& left, const std::string& right);

  void Delete(const Node& node);

  void Import(const Node& node);

  void Assert(const Node& node);

  void Return(const Node& node, bool last);

  void If(const Node& node);

  void LoopBody(const std::vector<Node>& body);

  /// The tree keeps no place of a loop's `else`: the refusal finds its line.
  static void RefuseLoopElse(const Node& loop);

  void While(const Node& node);

  /// The head of a loop over `target`, `for … in …`, whose targets are declared in the block
  /// that the caller has opened for it. Several targets unpack each element that is a list or a
  /// tuple, as `for a, b in zip(x, y)` does; `items()` and `enumerate` give several values. More
  /// targets than a loop declares as locals take each step's values in one table, which they read.
  std::string LoopHead(const Node& loop, const Node& target, const Node& iterable,
                       std::string* assign = nullptr, const std::string* evaluated = nullptr);

  void For(const Node& node);

  // Functions and classes.

  struct Parameters {
    std::string list;
    std::vector<std::string> prologue;
    Names names;
  };

  Parameters ReadParameters(const Node& arguments);

  /// The values of a function's defaults, evaluated once where it is defined, as Python does: the
  /// names of the locals that hold them, and their declaration.
  std::pair<std::vector<std::string>, std::string> Defaults(const Node& arguments);

  /// The qualified name of a function and the names of the parameters that have no default, as
  /// the runtime names them when a call leaves some out.
  static std::string Required(const Node& arguments, const std::string& qualname);

  /// Opens the function's scope and gives the statements that fill in its defaults and pack its
  /// extra arguments.
  std::vector<std::string> OpenFunction(const Node& arguments, const Parameters& parameters,
                                        const std::vector<std::string>& defaults,
                                        const std::string& name);

  void FunctionDefinition(const Node& node);

  void ClassDefinition(const Node& node);

  // Expressions.

  std::string ExpressionList(const std::vector<Node>& nodes);

  /// The expression where the script wants a prefix: a name, a call, an index or a parenthesis.
  std::string Prefix(const Node& node);

  /// The expression as a condition, with Python's truth.
  std::string Condition(const Node& node);

  /// One element of a display, kept in its place when it is None.
  std::string Element(const Node& node);

  std::string Display(std::string_view type, const Node& node);

  std::string Expression(const Node& node);

  /// A read of a name: a name that the program never binds is one of the runtime's, or else a
  /// NameError where it is read, as in Python.
  std::string NameRead(const Node& node);

  /// Whether a read of a variable of this scope at `place` comes before anything binds it, where
  /// no loop could have bound it on an earlier step; `itself` for the read of `x += 1`, whose own
  /// binding does not count.
  bool Unbound(const std::string& name, std::pair<int, int> place, bool itself) const;
  /// The read of such a variable: Python's error where it runs.
  std::string Unbound(const std::string& name) const;

  /// Whether an expression is a plain name or constant, which reads the same twice.
  static bool Simple(const Node& node) { return IsKind(node, "Name") || IsKind(node, "Constant"); }

  /// `a or b` and `a and b` as values, which pick by Python's truth.
  std::string BoolValue(const Node& node);

  /// Whether a loop's iterable gives a callable iterator already, which needs no look at texts.
  static bool GivesIterator(const Node& node);

  std::string Call(const Node& node);

  /// What goes between a subscript's brackets: a key, an index or a slice.
  std::string Key(const Node& key);

  std::string Subscript(const Node& node);

  std::string Dict(const Node& node);

  std::string Lambda(const Node& node);

  /// The loops and tests of a comprehension around `innermost`, on one line.
  std::string Loops(const Node& node, const std::function<std::string()>& innermost);

  std::string Comprehension(const Node& node);

  std::string GeneratorExpression(const Node& node);

  // Numbers and operators.

  /// The bounds of the script's counted loop for `range(...)` with a constant step, which steps as
  /// the range does without a call at each step; its arguments must be whole numbers.
  std::optional<std::string> CountedLoop(const Node& iterable);

  std::string Constant(const Node& node);

  /// Whether a literal is an int that a script number holds exactly.
  static bool IsIntLiteral(const Node& node);

  /// An operand that an inline operation may read twice: its text there, and in the library
  /// call that takes the rare cases.
  struct Operand {
    std::string value;
    std::string call;
    bool literal = false;
  };
  std::optional<Operand> InlineOperand(const Node& node);

  /// Arithmetic over such operands that the script may do itself: the names that must hold
  /// script numbers, the checks that keep each result exact (and each divisor other than 0),
  /// the script's expression, and the library's, for when a check fails.
  struct Inline {
    std::vector<std::string> names;
    std::vector<std::string> checks;
    std::string raw;
    std::string call;
    bool literal = false;
    int depth = 0;
  };
  std::optional<Inline> InlineNumeric(const Node& node);
  /// The guard of an inline expression: its names are numbers and its checks hold.
  static std::string Guard(const Inline& value);
  /// `left op right` of two inline expressions, `call` the library's form of it.
  static std::optional<Inline> Combine(std::string_view kind, const Inline& left,
                                       const Inline& right, std::string call);

  /// `+ - * // %` of two such operands, guarded, with `fallback` for what the guard refuses.
  static std::string InlineArithmetic(std::string_view kind, const Operand& left,
                                      const Operand& right, const std::string& fallback);

  /// A binary operator; `leftNode`, when given, lets the operation be written inline.
  std::string Binary(const Node& op, const std::string& left, const Node* leftNode,
                     const Node& rightNode, const Node& where);

  std::string Unary(const Node& node);

  std::string CompareOne(std::string_view op, const Node& leftNode, const Node& rightNode,
                         const Node& where);

  std::string Compare(const Node& node);

  struct Label {
    std::string name;
    bool used = false;
  };

  std::set<std::string> bound_;
  std::set<std::string> builders_;
  /// The attributes that the program gives anything, which read as the script reads them.
  std::set<std::string> attributes_;
  /// The class and the instance of each method being emitted, for `super()`.
  std::vector<std::pair<std::string, std::string>> methods_;
  LineMap& lines_;
  /// The Python line of the statement being emitted.
  int pythonLine_ = 1;
  bool moduleGlobals_ = false;
  std::vector<Scope> scopes_;
  std::vector<Label> continueLabels_;
  std::string out_;
  int depth_ = 0;
  int labels_ = 0;
  int tables_ = 0;
};

}  // namespace tovimar::py2zem::emitting
