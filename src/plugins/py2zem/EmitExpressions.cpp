/*
 * Turns Python expression nodes into script text, each node giving one expression that can stand
 * inside another. Expression chooses by the node's kind, and the emitters it calls come back to it
 * for their operands, so text grows from the inside out. Prefix, Condition and Element fit that
 * text to its place: before a call or member, in a test, in a display. Where the two languages
 * differ, the text calls a runtime function; what has no translation goes to Refuse, which does
 * not return. A comprehension opens a scope for its names and closes it once its text is complete.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "plugins/py2zem/Emitting.h"

namespace tovimar::py2zem::emitting {

// Builds the name as Python's `__qualname__` has it: `run` in a class `Job` gives `Job.run`, and a
// function `step` inside that gives `Job.run.<locals>.step`. A scope without a qualname, such as a
// comprehension's, adds nothing, so a lambda in one is plain `<lambda>`.
std::string Emitter::QualifiedName(const std::string& name) const {
  const Scope& scope = scopes_.back();
  if (scope.kind == Scope::Kind::Module || scope.qualname.empty()) return name;
  if (scope.kind == Scope::Kind::Class) return scope.qualname + "." + name;
  return scope.qualname + ".<locals>." + name;
}

std::string Emitter::ExpressionList(const std::vector<Node>& nodes) {
  std::string text;
  for (const Node& node : nodes) text += (text.empty() ? "" : ", ") + Expression(node);
  return text;
}

// Gives text that a call, an index or a member may follow; a lambda, for one, must be `(function
// ... end)` before it can be called. Text that opens with a parenthesis is taken to stand as a
// whole, so an emitter that starts its text with one must keep to that, as the `(...)[1]` of a
// conditional expression does.
std::string Emitter::Prefix(const Node& node) {
  const std::string_view kind = node.Kind();
  std::string text = Expression(node);
  // Displays and comprehensions are calls already.
  if (kind == "Name" || kind == "Attribute" || kind == "Subscript" || kind == "Call" ||
      kind == "List" || kind == "Tuple" || kind == "Set" || kind == "Dict" || kind == "ListComp" ||
      kind == "SetComp" || kind == "DictComp" || text.front() == '(') {
    return text;
  }
  return "(" + text + ")";
}

// Gives text for a place where the script itself tests the value. The script holds just nil and
// false for false, while Python adds 0, empty texts and empty containers, so a value that is not
// plainly a boolean has to pass through `bool`.
std::string Emitter::Condition(const Node& node) {
  const std::string_view kind = node.Kind();
  if (kind == "Compare") return Expression(node);
  if (kind == "UnaryOp" && IsKind(node.Field("op"), "Not")) return Expression(node);
  if (kind == "Constant" && std::holds_alternative<bool>(node.Value())) return Expression(node);
  // Each operand is made a condition of its own, so the script's `and` and `or` can join them and
  // stop early; the operand's value, which BoolValue must keep, does not matter in a test.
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
    // These two answer with a boolean already, unless the program binds the name to something of
    // its own.
    if ((function == "bool" || function == "callable") && !bound_.contains(function)) {
      return Expression(node);
    }
  }
  // A name that holds True or False is its own truth; anything else asks the library.
  if (const auto name = kind == "Name" ? InlineOperand(node) : std::nullopt;
      name && !name->literal) {
    // `and` binds tighter than `or`, so True is settled by the first comparison, None and False by
    // the next two, and `bool` is called just for the rest: a 0 passes all three comparisons and
    // is found false there.
    return fmt::format("({0} == true or {0} ~= nil and {0} ~= false and bool({1}))", name->value,
                       name->call);
  }
  return "bool(" + Expression(node) + ")";
}

// Gives an item for a table that is handed over without a count, where a nil would leave a hole.
// `_to_null` puts something else in its place; a constant other than None needs no such call.
std::string Emitter::Element(const Node& node) {
  if (IsKind(node, "Starred")) Refuse(node, "* in a display");
  if (IsKind(node, "Constant")) {
    const Node::Constant constant = node.Value();
    if (!std::holds_alternative<Node::None>(constant)) return Expression(node);
  }
  std::string text = Expression(node);
  // The extra parentheses cut a call to exactly one result, nil if it gives none.
  if (IsKind(node, "Call") || IsKind(node, "Yield")) text = "(" + text + ")";
  return "_to_null(" + text + ")";
}

std::string Emitter::Display(std::string_view type, const Node& node) {
  const std::vector<Node> elements = node.Items("elts");
  // A list or a tuple holds None as a hole, and takes its length as it stands.
  if (type == "list" || type == "tuple") {
    // The count goes along because a table with nil in it has no dependable length: `[a, f()]`
    // becomes `_list_of({a, (f())}, 2)`, which stays two long even if both are None.
    std::string text = fmt::format("_{}_of({{", type);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (IsKind(elements[i], "Starred")) Refuse(elements[i], "* in a display");
      // A call's every result would be an item.
      const bool call = IsKind(elements[i], "Call") || IsKind(elements[i], "Yield");
      text += fmt::format("{}{}{}{}", i ? ", " : "", call ? "(" : "", Expression(elements[i]),
                          call ? ")" : "");
    }
    return fmt::format("{}}}, {})", text, elements.size());
  }
  // A set is given no count, so its items go through Element, which leaves no nil among them.
  std::string text = std::string(type) + "({";
  bool first = true;
  for (const Node& element : elements) {
    text += (first ? "" : ", ") + Element(element);
    first = false;
  }
  return text + "})";
}

std::string Emitter::Expression(const Node& node) {
  const std::string_view kind = node.Kind();
  if (kind == "Constant") return Constant(node);
  if (kind == "Name") return NameRead(node);
  if (kind == "BinOp") {
    const Node left = node.Field("left");
    return Binary(node.Field("op"), Expression(left), &left, node.Field("right"), node);
  }
  if (kind == "UnaryOp") return Unary(node);
  if (kind == "BoolOp") return BoolValue(node);
  if (kind == "Compare") return Compare(node);
  if (kind == "IfExp") {
    // A plain `test and body or orelse` would fall through to the second value whenever the first
    // is None or False. A table is true whatever it holds, so each value is wrapped in one and
    // `[1]` takes it out again; the branch not chosen is not evaluated.
    return "(" + Condition(node.Field("test")) + " and {" + Expression(node.Field("body")) +
           "} or {" + Expression(node.Field("orelse")) + "})[1]";
  }
  if (kind == "Call") return Call(node);
  if (kind == "Attribute") {
    const std::string attribute = node.Text("attr");
    // A text's methods, and an attribute that nothing in the program gives, which may be a
    // method of the library's or an AttributeError, go through the library; the program's own
    // attributes read directly.
    // An attribute of the program's classes reads directly off `self` and `cls`; off anything
    // else, which may be a text or a float, through the library, which tells a missing one.
    const Node value = node.Field("value");
    const bool onOwnObject =
        IsKind(value, "Name") && (value.Text("id") == "self" || value.Text("id") == "cls");
    // With `total` given by a class of the program and in none of the other sets, `self.total` is
    // read directly and `other.total` becomes `_attr(other, "total")`. A name that texts have as a
    // method goes through the library even off `self`.
    const bool own = (attributes_.contains(attribute) && onOwnObject) ||
                     kContainerMembers.contains(attribute) ||
                     (attribute.starts_with("__") && attribute.ends_with("__"));
    // `dict.fromkeys` is a method of the class, which the library hands out.
    const bool ofDict = IsKind(value, "Name") && value.Text("id") == "dict" && !Bound("dict");
    if (kTextMethods.contains(attribute) || !own || ofDict) {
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
    // The flag goes in just before the closing parenthesis: `set({...})` becomes `set({...},
    // true)`. Two constants, or three items of which one is a name, leave the text as it was.
    if (constants) display.insert(display.size() - 1, ", true");
    return display;
  }
  if (kind == "Dict") return Dict(node);
  if (kind == "Lambda") return Lambda(node);
  if (kind == "ListComp" || kind == "SetComp" || kind == "DictComp") return Comprehension(node);
  if (kind == "GeneratorExp") return GeneratorExpression(node);
  if (kind == "Yield") {
    const Node value = node.Field("value");
    // The call gives back whatever the generator is resumed with, which may be several values or
    // none; hence Element and Display put a Yield in parentheses as they do a Call.
    return "coroutine.yield(" + (value.Empty() ? "" : Expression(value)) + ")";
  }
  // Reached by a kind that has no branch above, such as `Await`.
  Refuse(node);
}

// Decides in order: a name that the program binds nowhere is a known one, is refused now, or
// becomes a call that fails where the name stands, so a wrong name in a branch that does not run
// does no harm, as in Python. A bound name is then checked against the place of its first binding
// before it is resolved.
std::string Emitter::NameRead(const Node& node) {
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
  // A variable in `builders_` is read through `_val`. Code that needs the variable itself, to
  // assign to it, takes the text of Resolve instead, as FunctionDefinition does.
  if (builders_.contains(name)) return "_val(" + text + ")";
  return text;
}

// Whether a read at `place` comes before the name's first binding in the innermost scope. Places
// compare by their first number, then their second: with a first binding at (3, 4), reads at (2,
// 9) and (3, 0) are too early, and one at (3, 4) is so just with `itself`. A name that this scope
// does not bind is not judged.
bool Emitter::Unbound(const std::string& name, std::pair<int, int> place, bool itself) const {
  // In a loop a binding further down may have run in an earlier pass, so the order of the text
  // proves nothing.
  if (!continueLabels_.empty()) return false;
  const auto& firstBinding = scopes_.back().firstBinding;
  const auto first = firstBinding.find(name);
  if (first == firstBinding.end()) return false;
  return itself ? place <= first->second : place < first->second;
}

// The flag tells the module's level, where Python raises a NameError, from a function, where it
// raises an UnboundLocalError.
std::string Emitter::Unbound(const std::string& name) const {
  const bool module = scopes_.back().kind == Scope::Kind::Module;
  return fmt::format("(_unbound({}, {}))", Quote(name), module ? "false" : "true");
}

// Python's `and` and `or` give one of their operands, not a boolean, and evaluate no operand past
// the one that decides.
std::string Emitter::BoolValue(const Node& node) {
  const std::vector<Node> values = node.Items("values");
  if (IsKind(node.Field("op"), "Or")) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string value = Expression(values[i]);
      // `a or b or c` becomes `(_truthy(a) or _truthy(b) or c)`. The last operand goes in bare,
      // since it is the result whether true or false.
      text += i + 1 < values.size() ? "_truthy(" + value + ") or " : value;
    }
    return "(" + text + ")";
  }
  // From the right: a false value is the result, else what follows it.
  std::string text = Expression(values.back());
  // For `a and b and c` the text starts as `c`; the loop then wraps it with `b` and last with `a`,
  // giving `(bool(a) and {(bool(b) and {c} or {b})[1]} or {a})[1]`. The tables keep a None or
  // False on the right from being taken for a failed test.
  for (std::size_t i = values.size() - 1; i-- > 0;) {
    // This form writes the operand twice, so it suits just an operand that may be evaluated twice.
    // Any other is passed to a function as `__value` and evaluated once, with the operands to its
    // right in the function's body, where they run only if it is true.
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

// Judges by the form of the node alone. False means that the form does not show an iterator, not
// that the value cannot be iterated: a plain name gives false.
bool Emitter::GivesIterator(const Node& node) {
  const std::string_view kind = node.Kind();
  if (kind == "List" || kind == "Tuple" || kind == "Set" || kind == "Dict" || kind == "ListComp" ||
      kind == "SetComp" || kind == "DictComp" || kind == "GeneratorExp") {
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

std::string Emitter::Call(const Node& node) {
  const Node function = node.Field("func");
  std::vector<Node> arguments = node.Items("args");
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Node& argument = arguments[i];
    if (IsKind(argument, "Starred")) {
      // The script spreads all results of a call only at the end of an argument list; anywhere
      // else `unpack` would be cut to one value.
      if (i + 1 != arguments.size()) Refuse(argument, "* before the last argument");
      texts.push_back("unpack(" + Expression(argument.Field("value")) + ")");
    } else {
      texts.push_back(Expression(argument));
    }
  }
  const std::vector<Node> keywords = node.Items("keywords");
  const std::string callee = IsKind(function, "Name") ? function.Text("id") : "";
  // The pair comes from FunctionDefinition, which keeps it for as long as it emits the method's
  // body, so a function nested in the method finds it too.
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
    // `print(a, sep=s)` becomes `print(a, _kw({["sep"] = s}))`.
    const std::string given = "_kw({" + record + "})";
    if (!arguments.empty() && IsKind(arguments.back(), "Starred")) {
      // The record follows the spread elements, which a call would cut to one before it.
      texts.back().insert(texts.back().size() - 1, ", " + given);
    } else {
      texts.push_back(given);
    }
  } else if (!keywords.empty()) {
    // Only the ordering calls take keywords: they become the positions that their runtime
    // functions read.
    const bool sortedCall = IsKind(function, "Name") && function.Text("id") == "sorted";
    const bool sortCall = IsKind(function, "Attribute") && function.Text("attr") == "sort";
    if (!sortedCall && !sortCall) {
      Refuse(keywords.front(),
             "keyword arguments except those of print, min, max, enumerate, sort and sorted");
    }
    // `sorted` has its iterable in front of the two positions and `sort` has nothing: `sorted(xs,
    // reverse=True)` grows from one text to three, `xs`, `nil` and the flag, while
    // `xs.sort(key=f)` passes `f` and `nil`. Any other number of positional arguments is refused,
    // as it would shift them.
    const std::size_t offset = sortedCall ? 1 : 0;
    if (texts.size() != offset) Refuse(node);
    texts.resize(offset + 2, "nil");
    for (const Node& keyword : keywords) {
      const std::string name = keyword.Text("arg");
      if (name == "key") {
        texts[offset] = Expression(keyword.Field("value"));
      } else if (name == "reverse") {
        // Made a condition so that the runtime gets a plain boolean; a 0 passed as it stands would
        // count as true there.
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

// A slice becomes an object with its three bounds in fixed places, nil for one left out: `a[i:]`
// has the key `slice(i, nil, nil)`.
std::string Emitter::Key(const Node& key) {
  if (!IsKind(key, "Slice")) return Expression(key);
  const auto bound = [&](const char* field) {
    const Node value = key.Field(field);
    return value.Empty() ? std::string("nil") : Expression(value);
  };
  return "slice(" + bound("lower") + ", " + bound("upper") + ", " + bound("step") + ")";
}

std::string Emitter::Subscript(const Node& node) {
  const std::string container = Prefix(node.Field("value"));
  return "_getitem(" + container + ", " + Key(node.Field("slice")) + ")";
}

// Equal keys are not merged here; both pairs reach `dict`. Key and value go through `_to_null`, as
// a nil would leave a hole in the pair.
std::string Emitter::Dict(const Node& node) {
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

// Gives the nested loops of a comprehension with the text of `innermost` at their centre. The
// caller opens the scope before and closes it after. `innermost` is called last, when the targets
// are declared, so that the element's names resolve to them.
std::string Emitter::Loops(const Node& node, const std::function<std::string()>& innermost) {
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
    if (parts.size() > kLoopTargetsAtOnce) continue;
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
    // Must be emitted before the names below are declared: in `[x for x in x]` the iterable is the
    // outer `x`, which `local x` would hide.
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
    // A block for each generator lets the iterables, tests and element that follow see what its
    // head declares.
    Current().blocks.emplace_back();
    std::string assign;
    // The first iterable is already in a variable; the others are read where their loop stands,
    // afresh for each pass of the loops around it, and may use the outer targets.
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

std::string Emitter::Comprehension(const Node& node) {
  const std::string_view kind = node.Kind();
  std::string accumulator = "result";
  // A comprehension that reads a `result` of the program's would find the accumulator instead, so
  // `[result + x for x in xs]` collects in `result1`.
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
  // Loops are statements, so they are put in a function that is called on the spot, which makes
  // the whole an expression.
  return "(function() local " + accumulator + " = " + type + "({}) " + loops + "return " +
         accumulator + " end)()";
}

// Unlike Comprehension, this does not run the loops on the spot: the coroutine stops at each
// value, so tests and elements are evaluated as the reader asks for them.
std::string Emitter::GeneratorExpression(const Node& node) {
  scopes_.push_back({.kind = Scope::Kind::Function, .blocks = {{}}, .classRef = {}});
  const std::string loops =
      Loops(node, [&] { return "coroutine.yield(" + Expression(node.Field("elt")) + ")"; });
  scopes_.pop_back();
  return "coroutine_wrap(function() " + loops + "end)";
}

}  // namespace tovimar::py2zem::emitting
