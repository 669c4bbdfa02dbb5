#include "plugins/py2zem/Emitter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "plugins/py2zem/Scopes.h"
#include "plugins/py2zem/Tree.h"

namespace tovimar::py2zem {
namespace {

/// The names declared in one block, each with how it is read: empty for a local of its own name,
/// else the element of a table that holds it.
using Names = std::map<std::string, std::string, std::less<>>;

/// How an operator of Python's tree is written, its operands in the place of the braces.
struct Form {
  std::string_view kind;
  std::string_view pattern;
};

/// Between two number literals, the script's own operators.
constexpr Form kNumberForms[] = {
    {"Sub", "({} - {})"},          {"Mult", "({} * {})"},
    {"Div", "({} / {})"},          {"FloorDiv", "(math.floor(({} / {})))"},
    {"Pow", "(math.pow({}, {}))"},
};

/// Python's operators, which refuse texts where the script would turn them into numbers and stop
/// at a zero divisor.
constexpr Form kBinaryForms[] = {
    {"Sub", "_sub({}, {})"},
    {"Mult", "_mul({}, {})"},
    {"Div", "_div({}, {})"},
    {"FloorDiv", "_floordiv({}, {})"},
    {"Pow", "_pow({}, {})"},
    {"RShift", "(bit.brshift({}, {}))"},
    {"LShift", "(bit.blshift({}, {}))"},
    {"BitAnd", "(bit.band({}, {}))"},
    {"BitOr", "(bit.bor({}, {}))"},
    {"BitXor", "(bit.bxor({}, {}))"},
};

constexpr Form kComparisonForms[] = {
    {"Eq", "({} == {})"},
    {"NotEq", "({} ~= {})"},
    {"Lt", "({} < {})"},
    {"LtE", "({} <= {})"},
    {"Gt", "({} > {})"},
    {"GtE", "({} >= {})"},
    {"Is", "(operator_is({}, {}))"},
    {"IsNot", "(not operator_is({}, {}))"},
    {"In", "(operator_in({}, {}))"},
    {"NotIn", "(not operator_in({}, {}))"},
};

template <std::size_t N>
const Form* FormOf(const Form (&forms)[N], std::string_view kind) {
  for (const Form& form : forms) {
    if (form.kind == kind) return &form;
  }
  return nullptr;
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    switch (character) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          quoted += fmt::format("\\{:03d}", byte);
        } else {
          quoted += character;
        }
    }
  }
  return quoted + "\"";
}

/// A block comment that its text cannot close.
std::string BlockComment(std::string_view text) {
  // The comment ends at the first closing bracket of its level, which may also begin in the
  // text's last characters, as in "a]" before "]]".
  std::string level;
  const auto closesEarly = [&] {
    const std::string closer = "]" + level + "]";
    return (std::string(text) + closer).find(closer) != text.size();
  };
  while (closesEarly()) level += '=';
  return fmt::format("--[{}[{}]{}]", level, text, level);
}

class Emitter {
 public:
  Emitter(const Node& module, LineMap& lines) : lines_(lines) {
    ProgramNames program = ReadProgramNames(module);
    bound_ = std::move(program.bound);
    builders_ = std::move(program.builders);
    moduleGlobals_ = program.moduleGlobals;
    scopes_.push_back({.kind = Scope::Kind::Module, .blocks = {{}}, .classRef = {}});
    const std::vector<Node> body = module.Items("body");
    Hoist(body, {});
    Statements(body);
  }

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
  std::string QualifiedName(const std::string& name) const {
    const Scope& scope = scopes_.back();
    if (scope.kind == Scope::Kind::Module || scope.qualname.empty()) return name;
    if (scope.kind == Scope::Kind::Class) return scope.qualname + "." + name;
    return scope.qualname + ".<locals>." + name;
  }

  // Names and scopes.

  /// Whether a binding here declares no local: at the level of a module with many names.
  bool BindsGlobal() const {
    return moduleGlobals_ && scopes_.size() == 1 && scopes_.back().kind == Scope::Kind::Module;
  }
  std::string LocalKeyword() const { return BindsGlobal() ? "" : "local "; }

  /// The script name of a Python name.
  std::string Local(const std::string& name) const {
    if (kScriptKeywords.contains(name)) return "py_" + name;
    if (kImplicitNames.contains(name) && bound_.contains(name)) return "py_" + name;
    return name;
  }

  static std::string Member(const std::string& name) {
    if (kScriptKeywords.contains(name)) return "[" + Quote(name) + "]";
    return "." + name;
  }

  /// Whether the innermost scope has its own variable of the name.
  bool DeclaredHere(const std::string& name) const {
    for (const auto& block : scopes_.back().blocks) {
      if (block.contains(name)) return true;
    }
    return false;
  }
  bool Outer(const std::string& name) const { return scopes_.back().outer.contains(name); }
  /// Whether a binding of the name needs no declaration: the scope has it, or hands it outward.
  bool Bound(const std::string& name) const { return DeclaredHere(name) || Outer(name); }

  bool DeclaredInFunctions(const std::string& name) const {
    for (const Scope& scope : scopes_) {
      if (scope.kind == Scope::Kind::Class) continue;
      for (const auto& block : scope.blocks) {
        if (block.contains(name)) return true;
      }
    }
    return false;
  }

  Scope& Current() { return scopes_.back(); }
  bool InClass() const { return scopes_.back().kind == Scope::Kind::Class; }

  void Declare(const std::string& name, std::string heldAs = {}) {
    Current().blocks.back().insert_or_assign(name, std::move(heldAs));
  }

  /// How a read of the name is written.
  std::string Resolve(const std::string& name) const {
    const Scope& scope = scopes_.back();
    if (scope.kind == Scope::Kind::Class && scope.blocks.front().contains(name)) {
      return scope.classRef + Member(name);
    }
    // The innermost declaration decides; a class body's names are not seen from its methods.
    for (auto outer = scopes_.rbegin(); outer != scopes_.rend(); ++outer) {
      if (outer->kind == Scope::Kind::Class && outer != scopes_.rbegin()) continue;
      for (auto block = outer->blocks.rbegin(); block != outer->blocks.rend(); ++block) {
        const auto found = block->find(name);
        if (found == block->end()) continue;
        return found->second.empty() ? Local(name) : found->second;
      }
    }
    return Local(name);
  }

  /// Declares, at the top of a function or module scope, the names that a later binding would
  /// otherwise declare where nothing outside it could see them: those bound inside blocks, the
  /// functions and classes (so that one defined further down can be called), and those read by a
  /// nested function.
  void Hoist(const std::vector<Node>& body, const Names& parameters) {
    ScopeNames scope = ReadScopeNames(body);
    Current().outer.insert(scope.outer.begin(), scope.outer.end());
    for (const auto& [name, place] : scope.firstBinding) {
      if (!parameters.contains(name) && !scope.outer.contains(name)) {
        Current().firstBinding.emplace(name, place);
      }
    }
    const std::set<std::string>& names = scope.own;
    std::vector<std::string> hoisted;
    for (const std::string& name : names) {
      if (!parameters.contains(name) && !Bound(name)) hoisted.push_back(name);
    }
    if (BindsGlobal()) {
      for (const std::string& name : hoisted) Declare(name);
      return;
    }
    for (std::size_t start = 0; start < hoisted.size(); start += 100) {
      std::string line = "local ";
      for (std::size_t i = start; i < std::min(hoisted.size(), start + 100); ++i) {
        line += (i == start ? "" : ", ") + Local(hoisted[i]);
        Declare(hoisted[i]);
      }
      Line(line);
    }
  }

  // Output.

  void Line(std::string_view text) {
    if (!text.empty()) out_.append(static_cast<std::size_t>(depth_) * 4, ' ').append(text);
    out_ += '\n';
    lines_.Note(pythonLine_,
                1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  }

  void Block(const std::vector<Node>& statements) {
    ++depth_;
    Current().blocks.emplace_back();
    for (std::size_t i = 0; i < statements.size(); ++i) {
      Statement(statements[i], i + 1 == statements.size());
    }
    Current().blocks.pop_back();
    --depth_;
  }

  void Statements(const std::vector<Node>& statements) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      Statement(statements[i], i + 1 == statements.size());
    }
  }

  // Statements.

  void Statement(const Node& node, bool last) {
    pythonLine_ = node.Line();
    const std::string_view kind = node.Kind();
    if (kind == "Expr") return ExpressionStatement(node);
    if (kind == "Assign") return Assign(node);
    if (kind == "AugAssign") return AugAssign(node);
    if (kind == "AnnAssign") {
      const Node target = node.Field("target");
      throw Unsupported{node.Line(), static_cast<int>(target.Integer("end_col_offset")),
                        "annotations"};
    }
    if (kind == "FunctionDef") return FunctionDefinition(node);
    if (kind == "ClassDef") return ClassDefinition(node);
    if (kind == "Return") return Return(node, last);
    if (kind == "If") return If(node);
    if (kind == "While") return While(node);
    if (kind == "For") return For(node);
    if (kind == "Break") return Line(last ? "break" : "do break end");
    if (kind == "Continue") {
      if (continueLabels_.empty()) Refuse(node);
      continueLabels_.back().used = true;
      return Line("goto " + continueLabels_.back().name);
    }
    if (kind == "Pass" || kind == "Global" || kind == "Nonlocal") return Line("");
    if (kind == "Delete") return Delete(node);
    if (kind == "Import" || kind == "ImportFrom") return Import(node);
    if (kind == "Assert") return Assert(node);
    Refuse(node);
  }

  void ExpressionStatement(const Node& node) {
    const Node value = node.Field("value");
    if (IsKind(value, "Constant")) {
      const Node::Constant constant = value.Value();
      if (const auto* text = std::get_if<std::string>(&constant)) return Line(BlockComment(*text));
    }
    const std::string text = Expression(value);
    const bool call = IsKind(value, "Call") || IsKind(value, "Yield");
    if (call && text.front() != '(') return Line(text);
    // A call that opens with a parenthesis would read as a call of the line before, and the script
    // takes no empty statement to part them; after a keyword it cannot. Any other value goes into
    // a local of a block of its own, which holds none of the function's 200 places for long and
    // leaves a program's own `_` alone.
    if (call) return Line("do " + text + " end");
    Line("do local _ = " + text + " end");
  }

  /// Declares or assigns the names, as the statement's binding rules say, giving the left side.
  std::string BindNames(const std::vector<std::string>& names) {
    if (InClass()) {
      std::string left;
      for (const auto& name : names) {
        left += (left.empty() ? "" : ", ") + Current().classRef + Member(name);
        Declare(name);
      }
      return left;
    }
    std::vector<std::string> fresh;
    for (const auto& name : names) {
      if (!Bound(name) && std::find(fresh.begin(), fresh.end(), name) == fresh.end()) {
        fresh.push_back(name);
      }
    }
    const auto joined = [&](const std::vector<std::string>& list) {
      std::string text;
      for (const auto& name : list) text += (text.empty() ? "" : ", ") + Resolve(name);
      return text;
    };
    for (const auto& name : fresh) Declare(name);
    if (fresh.size() == names.size()) return LocalKeyword() + joined(names);
    // A name bound before stays the one that functions read: only the new ones are declared, and
    // each once.
    if (!fresh.empty() && !BindsGlobal()) Line("local " + joined(fresh));
    return joined(names);
  }

  std::string Target(const Node& target) {
    const std::string_view kind = target.Kind();
    if (kind == "Name") return Resolve(target.Text("id"));
    if (kind == "Attribute") return Prefix(target.Field("value")) + Member(target.Text("attr"));
    if (kind == "Subscript") {
      return Prefix(target.Field("value")) + "[_to_null(" + Key(target.Field("slice")) + ")]";
    }
    Refuse(target);
  }

  void Assign(const Node& node) {
    const std::vector<Node> targets = node.Items("targets");
    if (targets.size() != 1) Refuse(targets[1], "chained assignment");
    const Node target = targets.front();
    const Node value = node.Field("value");

    std::vector<Node> parts{target};
    const bool several = IsKind(target, "Tuple") || IsKind(target, "List");
    if (several) parts = target.Items("elts");
    // Unpacking into nothing, `() = x`, has no script form.
    if (several && parts.empty()) Refuse(target, "unpacking into nothing");
    std::string right;
    if (several && IsKind(value, "Tuple") && value.Items("elts").size() == parts.size()) {
      right = ExpressionList(value.Items("elts"));
    } else if (several) {
      right = fmt::format("_unpack_to({}, {})", Expression(value), parts.size());
    } else {
      right = Expression(value);
    }

    const bool allNames = std::all_of(parts.begin(), parts.end(),
                                      [](const Node& part) { return IsKind(part, "Name"); });
    if (allNames && parts.size() <= kTargetsAtOnce) {
      std::vector<std::string> names;
      names.reserve(parts.size());
      for (const Node& part : parts) names.push_back(part.Text("id"));
      return Line(BindNames(names) + " = " + right);
    }
    for (const Node& part : parts) {
      if (IsKind(part, "Name") && !InClass() && !Bound(part.Text("id"))) {
        if (!BindsGlobal()) Line("local " + Local(part.Text("id")));
        Declare(part.Text("id"));
      }
    }
    if (parts.size() <= kTargetsAtOnce) {
      std::string left;
      for (const Node& part : parts) left += (left.empty() ? "" : ", ") + Target(part);
      return AssignmentLine(left, right);
    }
    // The script takes some two hundred targets in one assignment: the values wait in a table
    // and go to their targets a part at a time.
    std::string values = "values";
    for (int n = 1; ReadsName(node, values); ++n) values = fmt::format("values{}", n);
    Line("do local " + values + " = {" + right + "}");
    ++depth_;
    for (std::size_t start = 0; start < parts.size(); start += kTargetsAtOnce) {
      std::string left;
      std::string taken;
      for (std::size_t i = start; i < std::min(parts.size(), start + kTargetsAtOnce); ++i) {
        left += (i == start ? "" : ", ") + Target(parts[i]);
        taken += fmt::format("{}{}[{}]", i == start ? "" : ", ", values, i + 1);
      }
      AssignmentLine(left, taken);
    }
    --depth_;
    Line("end");
  }

  void AugAssign(const Node& node) {
    const Node target = node.Field("target");
    const std::string left = Target(target);
    const bool name = IsKind(target, "Name");
    // The current value, read as a subscript or attribute reads it; a name's text builder as it is.
    std::string current = name ? left : Expression(target);
    if (name && Unbound(target.Text("id"), PlaceOf(target), true)) {
      current = Unbound(target.Text("id"));
    }
    if (IsKind(node.Field("op"), "Add")) {
      // A list grows in place; a text bound to a name gathers its pieces until it is read.
      return AssignmentLine(left, "_iadd(" + current + ", " + Expression(node.Field("value")) +
                                      (name ? ", true)" : ")"));
    }
    AssignmentLine(left, Binary(node.Field("op"), current, node.Field("value"), node));
  }

  /// An assignment whose left side opens with a parenthesis, as `("abc").u` does, would read as a
  /// call of the line before; in a block of its own it follows a keyword.
  void AssignmentLine(const std::string& left, const std::string& right) {
    if (left.front() == '(') return Line("do " + left + " = " + right + " end");
    Line(left + " = " + right);
  }

  void Delete(const Node& node) {
    for (const Node& target : node.Items("targets")) {
      if (IsKind(target, "Subscript")) {
        Line("_delitem(" + Expression(target.Field("value")) + ", " + Key(target.Field("slice")) +
             ")");
        continue;
      }
      if (!IsKind(target, "Name")) Refuse(target);
      Line(Resolve(target.Text("id")) + " = nil");
    }
  }

  void Import(const Node& node) {
    const bool from = IsKind(node, "ImportFrom");
    std::string module = node.Text("module");
    if (from) module = std::string(static_cast<std::size_t>(node.Integer("level")), '.') + module;
    for (const Node& alias : node.Items("names")) {
      const std::string name = alias.Text("name");
      if (name == "*") Refuse(node, "import *");
      const std::string as = alias.Text("asname");
      const std::string bound = !as.empty() ? as : from ? name : name.substr(0, name.find('.'));
      // The runtime's `reduce` is the one of functools; other modules would come empty, and a
      // program would stop, or print less than Python, where it uses them.
      if (from && module == "functools" && name == "reduce") {
        Line(BindNames({bound}) + " = reduce");
        continue;
      }
      Refuse(node, "the module '" + (from ? module : name) + "'");
    }
  }

  void Assert(const Node& node) {
    const Node message = node.Field("msg");
    Line("_assert(" + Condition(node.Field("test")) +
         (message.Empty() ? "" : ", " + Expression(message)) + ")");
  }

  void Return(const Node& node, bool last) {
    if (Current().kind != Scope::Kind::Function) Refuse(node);
    const Node value = node.Field("value");
    std::string text = "return";
    // `return a, b` gives one tuple, which a caller may keep or take apart. In parentheses the
    // call is no tail call, which would take the function's line out of an error's place.
    if (!value.Empty()) {
      const std::string returned = Expression(value);
      text += Simple(value) ? " " + returned : " (" + returned + ")";
    }
    Line(last ? text : "do " + text + " end");
  }

  void If(const Node& node) {
    Line("if " + Condition(node.Field("test")) + " then");
    Node current = node;
    while (true) {
      Block(current.Items("body"));
      const std::vector<Node> orelse = current.Items("orelse");
      if (orelse.size() == 1 && IsKind(orelse.front(), "If")) {
        current = orelse.front();
        Line("elseif " + Condition(current.Field("test")) + " then");
        continue;
      }
      if (!orelse.empty()) {
        Line("else");
        Block(orelse);
      }
      break;
    }
    Line("end");
  }

  void LoopBody(const std::vector<Node>& body) {
    continueLabels_.push_back({.name = fmt::format("continue_{}", ++labels_)});
    ++depth_;
    Current().blocks.emplace_back();
    for (std::size_t i = 0; i < body.size(); ++i) Statement(body[i], i + 1 == body.size());
    Current().blocks.pop_back();
    if (continueLabels_.back().used) Line("::" + continueLabels_.back().name + "::");
    --depth_;
    continueLabels_.pop_back();
  }

  void While(const Node& node) {
    if (!node.Items("orelse").empty()) Refuse(node.Items("orelse").front(), "the else of a loop");
    Line("while " + Condition(node.Field("test")) + " do");
    LoopBody(node.Items("body"));
    Line("end");
  }

  /// The head of a loop over `target`, `for … in …`, whose targets are declared in the block
  /// that the caller has opened for it. Several targets unpack each element that is a list or a
  /// tuple, as `for a, b in zip(x, y)` does; `items()` and `enumerate` give several values. More
  /// targets than a loop declares as locals take each step's values in one table, which they read.
  std::string LoopHead(const Node& loop, const Node& target, const Node& iterable,
                       std::string* assign = nullptr, const std::string* evaluated = nullptr) {
    std::vector<Node> parts{target};
    if (IsKind(target, "Tuple") || IsKind(target, "List")) parts = target.Items("elts");
    for (const Node& part : parts) {
      if (!IsKind(part, "Name")) Refuse(part, "a loop target that is not a name");
    }
    if (evaluated == nullptr && parts.size() == 1) {
      if (auto counted = CountedLoop(iterable)) {
        const std::string step = fmt::format("__step{}", ++tables_);
        if (assign != nullptr) {
          *assign = Resolve(parts.front().Text("id")) + " = " + step;
          return "for " + step + " = " + *counted;
        }
        Declare(parts.front().Text("id"));
        return "for " + Local(parts.front().Text("id")) + " = " + *counted;
      }
    }
    std::string expression = evaluated != nullptr ? *evaluated : Expression(iterable);
    if (!GivesIterator(iterable)) expression = "_iter(" + expression + ")";
    if (parts.size() > kTargetsAtOnce) {
      std::string values = fmt::format("targets{}", ++tables_);
      while (ReadsName(loop, values)) values = fmt::format("targets{}", ++tables_);
      // Assigned left to right, a name given twice holds the later value.
      for (std::size_t i = 0; i < parts.size(); ++i) {
        Declare(parts[i].Text("id"), fmt::format("{}[{}]", values, i + 1));
      }
      return "for _, " + values + " in _unpacking(" + expression + ", true)";
    }
    std::string names;
    if (assign != nullptr) {
      // The loop's own variables hand each step to the scope's, which keep the last value after
      // the loop, as Python's do.
      std::string targets;
      for (const Node& part : parts) {
        const std::string step = fmt::format("__step{}", ++tables_);
        names += ", " + step;
        targets += (targets.empty() ? "" : ", ") + Resolve(part.Text("id"));
        *assign += (assign->empty() ? "" : ", ") + step;
      }
      *assign = targets + " = " + *assign;
    } else {
      for (const Node& part : parts) {
        names += ", " + Local(part.Text("id"));
        Declare(part.Text("id"));
      }
    }
    return "for _" + names + " in " +
           (parts.size() > 1 ? "_unpacking(" + expression + ")" : expression);
  }

  void For(const Node& node) {
    if (!node.Items("orelse").empty()) Refuse(node.Items("orelse").front(), "the else of a loop");
    Current().blocks.emplace_back();
    std::string assign;
    const bool persist = !InClass();
    Line(LoopHead(node, node.Field("target"), node.Field("iter"), persist ? &assign : nullptr) +
         " do");
    if (!assign.empty()) {
      ++depth_;
      Line(assign);
      --depth_;
    }
    LoopBody(node.Items("body"));
    Current().blocks.pop_back();
    Line("end");
  }

  // Functions and classes.

  struct Parameters {
    std::string list;
    std::vector<std::string> prologue;
    Names names;
  };

  Parameters ReadParameters(const Node& arguments) {
    if (!arguments.Items("kwonlyargs").empty())
      Refuse(arguments.Items("kwonlyargs").front(), "keyword-only parameters");
    if (!arguments.Field("kwarg").Empty()) Refuse(arguments.Field("kwarg"), "**kwargs");
    Parameters parameters;
    std::vector<Node> positional = arguments.Items("posonlyargs");
    for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
    // A function takes its arguments as `...`, whose count tells a None that the caller passed
    // from an argument that it left out: one that has a default gets it, one that has none stops
    // the call.
    const bool counted = !positional.empty();
    for (const Node& argument : positional) {
      const std::string name = argument.Text("arg");
      if (!counted) parameters.list += (parameters.list.empty() ? "" : ", ") + Local(name);
      parameters.names.emplace(name, "");
    }
    const Node rest = arguments.Field("vararg");
    if (counted) {
      parameters.list = "...";
    } else if (!rest.Empty()) {
      parameters.list += parameters.list.empty() ? "..." : ", ...";
    }
    if (!rest.Empty()) parameters.names.emplace(rest.Text("arg"), "");
    return parameters;
  }

  /// The values of a function's defaults, evaluated once where it is defined, as Python does: the
  /// names of the locals that hold them, and their declaration.
  std::pair<std::vector<std::string>, std::string> Defaults(const Node& arguments) {
    std::vector<std::string> names;
    std::string values;
    for (const Node& value : arguments.Items("defaults")) {
      names.push_back(fmt::format("__default{}", ++tables_));
      values += (values.empty() ? "" : ", ") + Expression(value);
    }
    if (names.empty()) return {};
    std::string declaration = "local ";
    for (std::size_t i = 0; i < names.size(); ++i) declaration += (i ? ", " : "") + names[i];
    return {names, declaration + " = " + values};
  }

  /// The qualified name of a function and the names of the parameters that have no default, as
  /// the runtime names them when a call leaves some out.
  static std::string Required(const Node& arguments, const std::string& qualname) {
    std::vector<Node> positional = arguments.Items("posonlyargs");
    for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
    const std::size_t first = positional.size() - arguments.Items("defaults").size();
    std::string text = Quote(qualname);
    for (std::size_t i = 0; i < first; ++i) text += ", " + Quote(positional[i].Text("arg"));
    return text;
  }

  /// Opens the function's scope and gives the statements that fill in its defaults and pack its
  /// extra arguments.
  std::vector<std::string> OpenFunction(const Node& arguments, const Parameters& parameters,
                                        const std::vector<std::string>& defaults,
                                        const std::string& name) {
    std::vector<Node> positional = arguments.Items("posonlyargs");
    for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
    std::string qualname = QualifiedName(name);
    scopes_.push_back({.kind = Scope::Kind::Function,
                       .blocks = {parameters.names},
                       .classRef = {},
                       .qualname = qualname});
    std::vector<std::string> prologue;
    const Node rest = arguments.Field("vararg");
    if (!positional.empty()) {
      std::string names;
      for (const Node& argument : positional) {
        names += (names.empty() ? "" : ", ") + Local(argument.Text("arg"));
      }
      prologue.push_back("local " + names + " = ...");
      prologue.emplace_back("local __argc = _argc(...)");
      const std::size_t first = positional.size() - defaults.size();
      if (first > 0) {
        prologue.push_back(fmt::format("if __argc < {} then _missing(__argc, {}) end", first,
                                       Required(arguments, qualname)));
      }
      for (std::size_t i = 0; i < defaults.size(); ++i) {
        prologue.push_back(fmt::format("if __argc < {} then {} = {} end", first + i + 1,
                                       Local(positional[first + i].Text("arg")), defaults[i]));
      }
    }
    if (!rest.Empty()) {
      prologue.push_back(
          fmt::format("local {} = _varargs({}, ...)", Local(rest.Text("arg")), positional.size()));
    }
    return prologue;
  }

  void FunctionDefinition(const Node& node) {
    const std::string name = node.Text("name");
    const Node arguments = node.Field("args");
    const Parameters parameters = ReadParameters(arguments);
    std::vector<Node> body = node.Items("body");
    const auto [defaults, defaultValues] = Defaults(arguments);
    if (!defaultValues.empty()) Line(defaultValues);

    std::string reference;
    std::string head;
    std::vector<Node> positional = arguments.Items("posonlyargs");
    for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
    const bool method = InClass() && !positional.empty();
    if (method) methods_.push_back({Current().classRef, Local(positional.front().Text("arg"))});
    if (InClass()) {
      Declare(name);
      reference = Current().classRef + Member(name);
      head = reference + " = function(" + parameters.list + ")";
    } else if (Bound(name)) {
      reference = Resolve(name);
      head = reference + " = function(" + parameters.list + ")";
    } else {
      Declare(name);
      reference = Local(name);
      head = (BindsGlobal() ? "function " : "local function ") + reference + "(" + parameters.list +
             ")";
    }
    const int savedDepth = depth_;
    Line(head);
    ++depth_;
    for (const std::string& line : OpenFunction(arguments, parameters, defaults, name)) {
      Line(line);
    }
    if (!body.empty() && IsKind(body.front(), "Expr") &&
        IsKind(body.front().Field("value"), "Constant") &&
        std::holds_alternative<std::string>(body.front().Field("value").Value())) {
      Line(BlockComment(std::get<std::string>(body.front().Field("value").Value())));
      body.erase(body.begin());
    }
    Hoist(body, parameters.names);
    auto labels = std::move(continueLabels_);
    Statements(body);
    continueLabels_ = std::move(labels);
    scopes_.pop_back();
    depth_ = savedDepth;
    Line("end");
    if (method) methods_.pop_back();

    // A generator's body runs at its first step, so the call itself counts its arguments.
    if (ContainsYield(node.Items("body"))) {
      Line(reference + " = meta_generator(" + reference + ", " +
           Required(arguments, QualifiedName(name)) + ")");
    }
    const std::vector<Node> decorators = node.Items("decorator_list");
    for (auto decorator = decorators.rbegin(); decorator != decorators.rend(); ++decorator) {
      Line(fmt::format("{0} = {1}({0})", reference, Prefix(*decorator)));
    }
  }

  void ClassDefinition(const Node& node) {
    if (!node.Items("keywords").empty()) Refuse(node.Items("keywords").front());
    const std::string name = node.Text("name");
    std::string bases;
    for (const Node& base : node.Items("bases")) {
      bases += (bases.empty() ? "" : ", ") + Expression(base);
    }
    std::string left;
    std::string reference;
    if (InClass()) {
      Declare(name);
      reference = Current().classRef + Member(name);
      left = reference;
    } else {
      left = BindNames({name});
      reference = Resolve(name);
    }
    const std::string self = Local(name);
    Line(left + " = class(function(" + self + ")");
    scopes_.push_back({.kind = Scope::Kind::Class,
                       .blocks = {{}},
                       .classRef = self,
                       .qualname = QualifiedName(name)});
    ++depth_;
    auto labels = std::move(continueLabels_);
    Statements(node.Items("body"));
    continueLabels_ = std::move(labels);
    Line("return " + self);
    --depth_;
    scopes_.pop_back();
    Line("end, {" + bases + "}, " + Quote(name) + ")");
    const std::vector<Node> decorators = node.Items("decorator_list");
    for (auto decorator = decorators.rbegin(); decorator != decorators.rend(); ++decorator) {
      Line(fmt::format("{0} = {1}({0})", reference, Prefix(*decorator)));
    }
  }

  // Expressions.

  std::string ExpressionList(const std::vector<Node>& nodes) {
    std::string text;
    for (const Node& node : nodes) text += (text.empty() ? "" : ", ") + Expression(node);
    return text;
  }

  /// The expression where the script wants a prefix: a name, a call, an index or a parenthesis.
  std::string Prefix(const Node& node) {
    const std::string_view kind = node.Kind();
    std::string text = Expression(node);
    // Displays and comprehensions are calls already.
    if (kind == "Name" || kind == "Attribute" || kind == "Subscript" || kind == "Call" ||
        kind == "List" || kind == "Tuple" || kind == "Set" || kind == "Dict" ||
        kind == "ListComp" || kind == "SetComp" || kind == "DictComp" || text.front() == '(') {
      return text;
    }
    return "(" + text + ")";
  }

  /// The expression as a condition, with Python's truth.
  std::string Condition(const Node& node) {
    const std::string_view kind = node.Kind();
    if (kind == "Compare") return Expression(node);
    if (kind == "UnaryOp" && IsKind(node.Field("op"), "Not")) return Expression(node);
    if (kind == "Constant" && std::holds_alternative<bool>(node.Value())) return Expression(node);
    if (kind == "BoolOp") {
      const std::string joiner = IsKind(node.Field("op"), "And") ? " and " : " or ";
      std::string text;
      for (const Node& value : node.Items("values")) {
        text += (text.empty() ? "" : joiner) + Condition(value);
      }
      return "(" + text + ")";
    }
    if (kind == "Call" && IsKind(node.Field("func"), "Name")) {
      const std::string function = node.Field("func").Text("id");
      if ((function == "bool" || function == "callable") && !bound_.contains(function)) {
        return Expression(node);
      }
    }
    return "bool(" + Expression(node) + ")";
  }

  /// One element of a display, kept in its place when it is None.
  std::string Element(const Node& node) {
    if (IsKind(node, "Starred")) Refuse(node, "* in a display");
    if (IsKind(node, "Constant")) {
      const Node::Constant constant = node.Value();
      if (!std::holds_alternative<Node::None>(constant)) return Expression(node);
    }
    std::string text = Expression(node);
    if (IsKind(node, "Call") || IsKind(node, "Yield")) text = "(" + text + ")";
    return "_to_null(" + text + ")";
  }

  std::string Display(std::string_view type, const Node& node) {
    std::string text = std::string(type) + "({";
    bool first = true;
    for (const Node& element : node.Items("elts")) {
      text += (first ? "" : ", ") + Element(element);
      first = false;
    }
    return text + "})";
  }

  std::string Expression(const Node& node) {
    const std::string_view kind = node.Kind();
    if (kind == "Constant") return Constant(node);
    if (kind == "Name") return NameRead(node);
    if (kind == "BinOp") {
      return Binary(node.Field("op"), Expression(node.Field("left")), node.Field("right"), node);
    }
    if (kind == "UnaryOp") return Unary(node);
    if (kind == "BoolOp") return BoolValue(node);
    if (kind == "Compare") return Compare(node);
    if (kind == "IfExp") {
      return "(" + Condition(node.Field("test")) + " and {" + Expression(node.Field("body")) +
             "} or {" + Expression(node.Field("orelse")) + "})[1]";
    }
    if (kind == "Call") return Call(node);
    if (kind == "Attribute") {
      const std::string attribute = node.Text("attr");
      if (kTextMethods.contains(attribute)) {
        return "_attr(" + Expression(node.Field("value")) + ", " + Quote(attribute) + ")";
      }
      return Prefix(node.Field("value")) + Member(attribute);
    }
    if (kind == "Subscript") return Subscript(node);
    if (kind == "List") return Display("list", node);
    if (kind == "Tuple") return Display("tuple", node);
    if (kind == "Set") {
      // Python makes a display of three constants or more a constant of its own, whose order
      // the set takes.
      const std::vector<Node> elements = node.Items("elts");
      // A negated number is folded into a constant before.
      const auto constant = [](const Node& each) {
        return IsKind(each, "Constant") ||
               (IsKind(each, "UnaryOp") && IsKind(each.Field("op"), "USub") &&
                IsKind(each.Field("operand"), "Constant"));
      };
      const bool constants =
          elements.size() > 2 && std::all_of(elements.begin(), elements.end(), constant);
      std::string display = Display("set", node);
      if (constants) display.insert(display.size() - 1, ", true");
      return display;
    }
    if (kind == "Dict") return Dict(node);
    if (kind == "Lambda") return Lambda(node);
    if (kind == "ListComp" || kind == "SetComp" || kind == "DictComp") return Comprehension(node);
    if (kind == "GeneratorExp") return GeneratorExpression(node);
    if (kind == "Yield") {
      const Node value = node.Field("value");
      return "coroutine.yield(" + (value.Empty() ? "" : Expression(value)) + ")";
    }
    Refuse(node);
  }

  /// A read of a name: a name that the program never binds is one of the runtime's, or else a
  /// NameError where it is read, as in Python.
  std::string NameRead(const Node& node) {
    const std::string name = node.Text("id");
    if (!bound_.contains(name)) {
      if (name == "__name__") return Quote("__main__");
      if (kMissingBuiltins.contains(name)) Refuse(node, "the built-in '" + name + "'");
      if (!kRuntimeNames.contains(name) && !kImplicitNames.contains(name)) {
        return "(_name_error(" + Quote(name) + "))";
      }
    }
    if (Unbound(name, PlaceOf(node), false)) return Unbound(name);
    std::string text = Resolve(name);
    if (builders_.contains(name)) return "_val(" + text + ")";
    return text;
  }

  /// Whether a read of a variable of this scope at `place` comes before anything binds it, where
  /// no loop could have bound it on an earlier step; `itself` for the read of `x += 1`, whose own
  /// binding does not count.
  bool Unbound(const std::string& name, std::pair<int, int> place, bool itself) const {
    if (!continueLabels_.empty()) return false;
    const auto& firstBinding = scopes_.back().firstBinding;
    const auto first = firstBinding.find(name);
    if (first == firstBinding.end()) return false;
    return itself ? place <= first->second : place < first->second;
  }
  /// The read of such a variable: Python's error where it runs.
  std::string Unbound(const std::string& name) const {
    const bool module = scopes_.back().kind == Scope::Kind::Module;
    return fmt::format("(_unbound({}, {}))", Quote(name), module ? "false" : "true");
  }

  /// Whether an expression is a plain name or constant, which reads the same twice.
  static bool Simple(const Node& node) { return IsKind(node, "Name") || IsKind(node, "Constant"); }

  /// `a or b` and `a and b` as values, which pick by Python's truth.
  std::string BoolValue(const Node& node) {
    const std::vector<Node> values = node.Items("values");
    if (IsKind(node.Field("op"), "Or")) {
      std::string text;
      for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string value = Expression(values[i]);
        text += i + 1 < values.size() ? "_truthy(" + value + ") or " : value;
      }
      return "(" + text + ")";
    }
    // From the right: a false value is the result, else what follows it.
    std::string text = Expression(values.back());
    for (std::size_t i = values.size() - 1; i-- > 0;) {
      if (Simple(values[i])) {
        const std::string value = Expression(values[i]);
        text = fmt::format("(bool({0}) and {{{1}}} or {{{0}}})[1]", value, text);
      } else {
        text = fmt::format(
            "(function(__value) if bool(__value) then return ({}) end return "
            "__value end)({})",
            text, Expression(values[i]));
      }
    }
    return text;
  }

  /// The bounds of the script's counted loop for `range(...)` with a constant step, which steps as
  /// the range does without a call at each step; its arguments must be whole numbers.
  std::optional<std::string> CountedLoop(const Node& iterable) {
    if (!IsKind(iterable, "Call") || !IsKind(iterable.Field("func"), "Name") ||
        iterable.Field("func").Text("id") != "range" || bound_.contains("range") ||
        !iterable.Items("keywords").empty()) {
      return std::nullopt;
    }
    const std::vector<Node> arguments = iterable.Items("args");
    if (arguments.empty() || arguments.size() > 3) return std::nullopt;
    for (const Node& argument : arguments) {
      if (IsKind(argument, "Starred")) return std::nullopt;
    }
    std::string step = "1";
    bool down = false;
    if (arguments.size() == 3) {
      const Node given = arguments[2];
      const bool negative = IsKind(given, "UnaryOp") && IsKind(given.Field("op"), "USub") &&
                            IsNumberLiteral(given.Field("operand"));
      if (!IsNumberLiteral(given) && !negative) return std::nullopt;
      const Node literal = negative ? given.Field("operand") : given;
      const Node::Constant constant = literal.Value();
      const auto* value = std::get_if<double>(&constant);
      if (value == nullptr || *value == 0 || std::floor(*value) != *value) return std::nullopt;
      step = (negative ? "-" : "") + literal.NumberLiteral();
      down = negative;
    }
    const std::string start =
        arguments.size() == 1 ? "0" : "_whole(" + Expression(arguments[0]) + ")";
    const std::string stop = "_whole(" + Expression(arguments[arguments.size() == 1 ? 0 : 1]) + ")";
    return fmt::format("{}, {} {} 1, {}", start, stop, down ? "+" : "-", step);
  }

  /// Whether a loop's iterable gives a callable iterator already, which needs no look at texts.
  static bool GivesIterator(const Node& node) {
    const std::string_view kind = node.Kind();
    if (kind == "List" || kind == "Tuple" || kind == "Set" || kind == "Dict" ||
        kind == "ListComp" || kind == "SetComp" || kind == "DictComp" || kind == "GeneratorExp") {
      return true;
    }
    if (kind != "Call") return false;
    const Node function = node.Field("func");
    if (IsKind(function, "Attribute")) {
      const std::string method = function.Text("attr");
      return method == "items" || method == "keys" || method == "values";
    }
    static const std::set<std::string, std::less<>> kIterators = {
        "range", "enumerate", "zip",  "reversed", "sorted", "list",
        "tuple", "set",       "dict", "filter",   "map"};
    return IsKind(function, "Name") && kIterators.contains(function.Text("id"));
  }

  std::string Constant(const Node& node) {
    const Node::Constant constant = node.Value();
    if (std::holds_alternative<Node::None>(constant)) return "nil";
    if (const auto* truth = std::get_if<bool>(&constant)) return *truth ? "true" : "false";
    if (const auto* text = std::get_if<std::string>(&constant)) return Quote(*text);
    if (const auto* number = std::get_if<double>(&constant)) {
      if (std::isinf(*number)) return "(1/0)";
      if (std::isnan(*number)) return "(0/0)";
      return node.NumberLiteral();
    }
    Refuse(node);
  }

  static bool IsNumberLiteral(const Node& node) {
    return IsKind(node, "Constant") && std::holds_alternative<double>(node.Value());
  }

  std::string Binary(const Node& op, const std::string& left, const Node& rightNode,
                     const Node& where) {
    const std::string_view kind = op.Kind();
    if (kind == "Mod") {
      if (IsKind(rightNode, "Tuple")) {
        // A text formats the tuple's elements, which may be none: `"a" % ()`.
        const std::string elements = ExpressionList(rightNode.Items("elts"));
        return "(mod_operator(" + left + (elements.empty() ? "" : ", " + elements) + "))";
      }
      return "(mod_operator(" + left + ", " + Expression(rightNode) + "))";
    }
    const std::string right = Expression(rightNode);
    if (kind == "Add") {
      // The script's own addition would read "1" + "2" as 3; Python's joins texts and refuses a
      // text with a number.
      if (IsNumberLiteral(rightNode) && !left.empty() &&
          left.find_first_not_of("0123456789.") == std::string::npos) {
        return "(" + left + " + " + right + ")";
      }
      return "_add(" + left + ", " + right + ")";
    }
    // A zero divisor and a negative power, which may meet a zero, go through the library, which
    // stops as Python does where the script would give an infinity.
    const bool numbers = IsNumberLiteral(rightNode) && std::get<double>(rightNode.Value()) > 0 &&
                         !left.empty() &&
                         left.find_first_not_of("0123456789.()-") == std::string::npos;
    if (const auto* form = numbers ? FormOf(kNumberForms, kind) : nullptr) {
      return fmt::format(fmt::runtime(form->pattern), left, right);
    }
    if (const auto* form = FormOf(kBinaryForms, kind)) {
      return fmt::format(fmt::runtime(form->pattern), left, right);
    }
    Refuse(where);
  }

  std::string Unary(const Node& node) {
    const std::string_view op = node.Field("op").Kind();
    const Node operand = node.Field("operand");
    if (op == "USub") {
      const std::string value = Expression(operand);
      if (IsNumberLiteral(operand) ||
          value.find_first_not_of("0123456789.()-") == std::string::npos) {
        return "(-" + value + ")";
      }
      return "_neg(" + value + ")";
    }
    if (op == "UAdd") return Expression(operand);
    if (op == "Not") return "not " + Condition(operand);
    if (op == "Invert") return "bit.bnot(" + Expression(operand) + ")";
    Refuse(node);
  }

  std::string CompareOne(std::string_view op, const std::string& left, const std::string& right,
                         const Node& where) {
    if (const auto* form = FormOf(kComparisonForms, op)) {
      return fmt::format(fmt::runtime(form->pattern), left, right);
    }
    Refuse(where);
  }

  std::string Compare(const Node& node) {
    const std::vector<Node> ops = node.Items("ops");
    const std::vector<Node> comparators = node.Items("comparators");
    std::vector<Node> operands{node.Field("left")};
    for (const Node& comparator : comparators) operands.push_back(comparator);
    if (ops.size() == 1) {
      return CompareOne(ops.front().Kind(), Expression(operands[0]), Expression(operands[1]), node);
    }
    // A chain reads its middle operands twice, so it takes only those that reading cannot change.
    for (std::size_t i = 1; i + 1 < operands.size(); ++i) {
      if (!IsKind(operands[i], "Name") && !IsKind(operands[i], "Constant"))
        Refuse(operands[i], "a chained comparison over anything but names and constants");
    }
    std::string text;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      text += (i ? " and " : "") +
              CompareOne(ops[i].Kind(), Expression(operands[i]), Expression(operands[i + 1]), node);
    }
    return "(" + text + ")";
  }

  std::string Call(const Node& node) {
    const Node function = node.Field("func");
    std::vector<Node> arguments = node.Items("args");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const Node& argument = arguments[i];
      if (IsKind(argument, "Starred")) {
        if (i + 1 != arguments.size()) Refuse(argument, "* before the last argument");
        texts.push_back("unpack(" + Expression(argument.Field("value")) + ")");
      } else {
        texts.push_back(Expression(argument));
      }
    }
    const std::vector<Node> keywords = node.Items("keywords");
    const std::string callee = IsKind(function, "Name") ? function.Text("id") : "";
    if (callee == "super" && !bound_.contains("super") && texts.empty() && !methods_.empty()) {
      // Python finds the class and the instance of the method that calls it.
      return "super(" + methods_.back().first + ", " + methods_.back().second + ")";
    }
    static const std::map<std::string, std::set<std::string>, std::less<>> kKeywords = {
        {"print", {"sep", "end"}},
        {"max", {"key", "default"}},
        {"min", {"key", "default"}},
        {"enumerate", {"start"}}};
    const auto named = kKeywords.find(callee);
    if (!keywords.empty() && named != kKeywords.end() && !bound_.contains(callee)) {
      // Keywords travel in one record after the positional arguments.
      std::string record;
      for (const Node& keyword : keywords) {
        const std::string name = keyword.Text("arg");
        if (!named->second.contains(name)) {
          Refuse(keyword, fmt::format("the keyword argument '{}' of {}()", name, callee));
        }
        record += fmt::format("{}[{}] = {}", record.empty() ? "" : ", ", Quote(name),
                              Expression(keyword.Field("value")));
      }
      texts.push_back("_kw({" + record + "})");
    } else if (!keywords.empty()) {
      // Only the ordering calls take keywords: they become the positions that their runtime
      // functions read.
      const bool sortedCall = IsKind(function, "Name") && function.Text("id") == "sorted";
      const bool sortCall = IsKind(function, "Attribute") && function.Text("attr") == "sort";
      if (!sortedCall && !sortCall) {
        Refuse(keywords.front(),
               "keyword arguments except those of print, min, max, enumerate, sort and sorted");
      }
      const std::size_t offset = sortedCall ? 1 : 0;
      if (texts.size() != offset) Refuse(node);
      texts.resize(offset + 2, "nil");
      for (const Node& keyword : keywords) {
        const std::string name = keyword.Text("arg");
        if (name == "key") {
          texts[offset] = Expression(keyword.Field("value"));
        } else if (name == "reverse") {
          texts[offset + 1] = Condition(keyword.Field("value"));
        } else {
          Refuse(keyword);
        }
      }
    }
    std::string text = Prefix(function) + "(";
    for (std::size_t i = 0; i < texts.size(); ++i) text += (i ? ", " : "") + texts[i];
    return text + ")";
  }

  /// What goes between a subscript's brackets: a key, an index or a slice.
  std::string Key(const Node& key) {
    if (!IsKind(key, "Slice")) return Expression(key);
    const auto bound = [&](const char* field) {
      const Node value = key.Field(field);
      return value.Empty() ? std::string("nil") : Expression(value);
    };
    return "slice(" + bound("lower") + ", " + bound("upper") + ", " + bound("step") + ")";
  }

  std::string Subscript(const Node& node) {
    const std::string container = Prefix(node.Field("value"));
    return "_getitem(" + container + ", " + Key(node.Field("slice")) + ")";
  }

  std::string Dict(const Node& node) {
    const std::vector<Node> keys = node.Items("keys");
    const std::vector<Node> values = node.Items("values");
    std::string text = "dict({";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].Empty()) Refuse(values[i], "** in a dict display");
      // Pairs in the order written, which the dict keeps.
      text += (i ? ", " : "") + std::string("{_to_null(") + Expression(keys[i]) + "), _to_null(" +
              Expression(values[i]) + ")}";
    }
    return text + "})";
  }

  std::string Lambda(const Node& node) {
    const Node arguments = node.Field("args");
    const Parameters parameters = ReadParameters(arguments);
    // A lambda's defaults are held by a function around it, called where the lambda stands.
    std::vector<std::string> defaults;
    std::string values;
    for (const Node& value : arguments.Items("defaults")) {
      defaults.push_back(fmt::format("__default{}", ++tables_));
      values += (values.empty() ? "" : ", ") + Expression(value);
    }
    std::string text = "function(" + parameters.list + ") ";
    for (const std::string& line : OpenFunction(arguments, parameters, defaults, "<lambda>")) {
      text += line + "; ";
    }
    text += "return " + Expression(node.Field("body")) + " end";
    scopes_.pop_back();
    if (defaults.empty()) return text;
    std::string names;
    for (const std::string& name : defaults) names += (names.empty() ? "" : ", ") + name;
    return "(function(" + names + ") return " + text + " end)(" + values + ")";
  }

  /// The loops and tests of a comprehension around `innermost`, on one line.
  std::string Loops(const Node& node, const std::function<std::string()>& innermost) {
    std::string text;
    std::string closing;
    const std::vector<Node> generators = node.Items("generators");
    // A comprehension has one variable of each of its names for all its steps, as Python's has, so
    // that a lambda made in it sees the last value. Its first iterable is read before those
    // variables exist, in the scope around it.
    std::vector<std::string> names;
    for (const Node& generator : generators) {
      const Node target = generator.Field("target");
      std::vector<Node> parts{target};
      if (IsKind(target, "Tuple") || IsKind(target, "List")) parts = target.Items("elts");
      if (parts.size() > kTargetsAtOnce) continue;
      for (const Node& part : parts) {
        if (IsKind(part, "Name") &&
            std::find(names.begin(), names.end(), part.Text("id")) == names.end()) {
          names.push_back(part.Text("id"));
        }
      }
    }
    std::string first;
    if (!generators.empty()) {
      first = fmt::format("__iterable{}", ++tables_);
      text += "local " + first + " = " + Expression(generators.front().Field("iter")) + " ";
    }
    if (!names.empty()) {
      std::string declared;
      for (const std::string& name : names) {
        declared += (declared.empty() ? "" : ", ") + Local(name);
        Declare(name);
      }
      text += "local " + declared + " ";
    }
    for (std::size_t i = 0; i < generators.size(); ++i) {
      const Node& generator = generators[i];
      if (generator.Integer("is_async") != 0) Refuse(node);
      Current().blocks.emplace_back();
      std::string assign;
      const std::string head = LoopHead(node, generator.Field("target"), generator.Field("iter"),
                                        &assign, i == 0 ? &first : nullptr);
      text += head + " do " + (assign.empty() ? "" : assign + " ");
      closing += "end ";
      for (const Node& test : generator.Items("ifs")) {
        text += "if " + Condition(test) + " then ";
        closing += "end ";
      }
    }
    text += innermost() + " " + closing;
    return text;
  }

  std::string Comprehension(const Node& node) {
    const std::string_view kind = node.Kind();
    std::string accumulator = "result";
    for (int n = 1; ReadsName(node, accumulator); ++n) accumulator = fmt::format("result{}", n);
    const std::string type = kind == "ListComp" ? "list" : kind == "SetComp" ? "set" : "dict";
    scopes_.push_back({.kind = Scope::Kind::Function, .blocks = {{}}, .classRef = {}});
    const std::string loops = Loops(node, [&] {
      if (kind == "ListComp") return accumulator + ".append(" + Expression(node.Field("elt")) + ")";
      if (kind == "SetComp") return accumulator + ".add(" + Expression(node.Field("elt")) + ")";
      return accumulator + "[_to_null(" + Expression(node.Field("key")) +
             ")] = " + Expression(node.Field("value"));
    });
    scopes_.pop_back();
    return "(function() local " + accumulator + " = " + type + "({}) " + loops + "return " +
           accumulator + " end)()";
  }

  std::string GeneratorExpression(const Node& node) {
    scopes_.push_back({.kind = Scope::Kind::Function, .blocks = {{}}, .classRef = {}});
    const std::string loops =
        Loops(node, [&] { return "coroutine.yield(" + Expression(node.Field("elt")) + ")"; });
    scopes_.pop_back();
    return "coroutine_wrap(function() " + loops + "end)";
  }

  struct Label {
    std::string name;
    bool used = false;
  };

  std::set<std::string> bound_;
  std::set<std::string> builders_;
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

}  // namespace

std::string Emit(const Node& module, LineMap& lines) {
  Emitter emitter(module, lines);
  return emitter.Take();
}

}  // namespace tovimar::py2zem
