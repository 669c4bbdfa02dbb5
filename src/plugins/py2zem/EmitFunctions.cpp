/*
 * Turns Python functions, classes and lambdas into script functions that check and fill in their
 * arguments as Python does. ReadParameters and Defaults prepare a signature, and OpenFunction
 * opens the function's scope and gives the lines that unpack `...`; FunctionDefinition and Lambda
 * put those lines around the body and then close the scope. The order matters: defaults are
 * evaluated in the surrounding scope, before the function's own is opened. State that belongs to
 * the code around a body, such as `continueLabels_`, is set aside while the body is emitted and
 * then put back.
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

// Refuses the kinds of parameter that have no translation and collects the names, which become the
// first block of the function's scope. The values are taken out of `...` by the lines from
// OpenFunction.
Emitter::Parameters Emitter::ReadParameters(const Node& arguments) {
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
  // Without parameters a function still counts its arguments: any is one too many.
  if (counted || rest.Empty()) {
    parameters.list = "...";
  } else {
    parameters.list += parameters.list.empty() ? "..." : ", ...";
  }
  if (!rest.Empty()) parameters.names.emplace(rest.Text("arg"), "");
  return parameters;
}

// Python evaluates defaults once, where the function is defined, so `def f(a=[])` shares one list
// among its calls. The values therefore go into numbered locals, as in `local __default1,
// __default2 = x, y`. The declaration is only returned: the caller must emit it ahead of the
// function. Without defaults both parts are empty.
std::pair<std::vector<std::string>, std::string> Emitter::Defaults(const Node& arguments) {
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

// Gives the quoted function name and the parameters that have no default, which come first in
// Python: for `def f(a, b, c=1)`, 3 - 1 = 2 of them, so `"f", "a", "b"`.
std::string Emitter::Required(const Node& arguments, const std::string& qualname) {
  std::vector<Node> positional = arguments.Items("posonlyargs");
  for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
  const std::size_t first = positional.size() - arguments.Items("defaults").size();
  std::string text = Quote(qualname);
  for (std::size_t i = 0; i < first; ++i) text += ", " + Quote(positional[i].Text("arg"));
  return text;
}

// Opens the function's scope, which the caller must pop, and gives the lines that start it. For
// `def f(a, b=2)` they set `local a, b = ...` and `__argc`, call `_too_many(__argc, 1, 2, "f")`
// above 2 arguments and `_missing(__argc, "f", "a")` below 1, and set `b = __default1` below 2.
std::vector<std::string> Emitter::OpenFunction(const Node& arguments, const Parameters& parameters,
                                               const std::vector<std::string>& defaults,
                                               const std::string& name) {
  std::vector<Node> positional = arguments.Items("posonlyargs");
  for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
  // Taken before the push, as QualifiedName reads the innermost scope, which must still be the
  // surrounding one.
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
    prologue.emplace_back("local __argc = select(\"#\", ...)");
    const std::size_t first = positional.size() - defaults.size();
    // With `*args` no number of arguments is too many.
    if (rest.Empty()) {
      prologue.push_back(fmt::format("if __argc > {1} then _too_many(__argc, {0}, {1}, {2}) end",
                                     first, positional.size(), Quote(qualname)));
    }
    if (first > 0) {
      prologue.push_back(fmt::format("if __argc < {} then _missing(__argc, {}) end", first,
                                     Required(arguments, qualname)));
    }
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      // Goes by the count and not by nil, so `f(1, None)` for `def f(a, b=2)` has 2 arguments and
      // keeps its None.
      prologue.push_back(fmt::format("if __argc < {} then {} = {} end", first + i + 1,
                                     Local(positional[first + i].Text("arg")), defaults[i]));
    }
  }
  if (positional.empty() && rest.Empty()) {
    prologue.push_back(
        fmt::format("if select(\"#\", ...) > 0 then _too_many(select(\"#\", ...), 0, 0, {}) end",
                    Quote(qualname)));
  }
  if (!rest.Empty()) {
    // The number tells `_varargs` how many of the leading arguments belong to named parameters.
    prologue.push_back(
        fmt::format("local {} = _varargs({}, ...)", Local(rest.Text("arg")), positional.size()));
  }
  return prologue;
}

// Emits the defaults, the variable, the function and then what wraps it. In the split form the
// function is a `do` block that holds `local function __body1(a, b)` with the Python body, then `f
// = function(...)` with the checks and `return __body1(a, b)`.
void Emitter::FunctionDefinition(const Node& node) {
  const std::string name = node.Text("name");
  const Node arguments = node.Field("args");
  const Parameters parameters = ReadParameters(arguments);
  std::vector<Node> body = node.Items("body");
  const auto [defaults, defaultValues] = Defaults(arguments);
  if (!defaultValues.empty()) Line(defaultValues);

  std::vector<Node> positional = arguments.Items("posonlyargs");
  for (const Node& argument : arguments.Items("args")) positional.push_back(argument);
  const bool method = InClass() && !positional.empty();
  // Pushed before the body is emitted, as a bare `super()` in it takes its class and instance from
  // here.
  if (method) methods_.push_back({Current().classRef, Local(positional.front().Text("arg"))});
  // A function that counts its arguments takes them as `...`, and the script's compiler never
  // starts compiling at the top of such a function. So its body is a function of its own, with a
  // parameter for each, which the counting one calls: a recursion then runs compiled.
  const bool split =
      !positional.empty() && arguments.Field("vararg").Empty() && !ContainsYield(body);
  std::string reference;
  if (InClass()) {
    Declare(name);
    reference = Current().classRef + Member(name);
  } else if (Bound(name)) {
    reference = Resolve(name);
  } else {
    Declare(name);
    reference = Local(name);
    // The local has a line of its own so that the body can call the function by name, and so that
    // it outlives the `do` block in which the split form assigns it.
    if (!BindsGlobal()) Line("local " + reference);
  }
  const int savedDepth = depth_;
  const auto definitionLine = pythonLine_;
  const std::vector<std::string> prologue = OpenFunction(arguments, parameters, defaults, name);
  std::string names;
  for (const Node& argument : positional) {
    names += (names.empty() ? "" : ", ") + Local(argument.Text("arg"));
  }
  const std::string bodyName = fmt::format("__body{}", ++tables_);
  if (split) {
    Line("do");
    ++depth_;
    Line(fmt::format("local function {}({})", bodyName, names));
    ++depth_;
  } else {
    Line(reference + " = function(" + parameters.list + ")");
    ++depth_;
    for (const std::string& line : prologue) Line(line);
  }
  if (!body.empty() && IsKind(body.front(), "Expr") &&
      IsKind(body.front().Field("value"), "Constant") &&
      std::holds_alternative<std::string>(body.front().Field("value").Value())) {
    // A text alone is no statement in the script, so a docstring is kept as a comment and taken
    // out of the body, which may leave the body empty.
    Line(BlockComment(std::get<std::string>(body.front().Field("value").Value())));
    body.erase(body.begin());
  }
  Hoist(body, parameters.names);
  // A loop around the definition is not a loop of the body: left in place, its labels would make
  // Unbound skip its check of the body's names.
  auto labels = std::move(continueLabels_);
  Statements(body);
  // A call that falls off the end gives None, which a caller passes on as one value.
  if (!ContainsYield(body) && (body.empty() || !IsKind(body.back(), "Return"))) {
    Line("return nil");
  }
  continueLabels_ = std::move(labels);
  scopes_.pop_back();
  if (split) {
    --depth_;
    Line("end");
    // The body's statements have moved the line on; the counting function belongs to the
    // definition's.
    pythonLine_ = definitionLine;
    Line(reference + " = function(" + parameters.list + ")");
    ++depth_;
    for (const std::string& line : prologue) Line(line);
    Line(fmt::format("return {}({})", bodyName, names));
    --depth_;
    Line("end");
  }
  depth_ = savedDepth;
  // Closes the `do` block of the split form, or else the function itself.
  Line("end");
  if (method) methods_.pop_back();

  // A generator's body runs at its first step, so the call itself counts its arguments: the
  // fewest and most it takes (-1 with *args), then its name and its parameters without defaults.
  if (ContainsYield(node.Items("body"))) {
    const std::size_t least = positional.size() - defaults.size();
    const std::string most =
        arguments.Field("vararg").Empty() ? std::to_string(positional.size()) : "-1";
    // `def g(a, b=1)` with a yield gives `g = meta_generator(g, 1, 2, "g", "a")`.
    Line(fmt::format("{0} = meta_generator({0}, {1}, {2}, {3})", reference, least, most,
                     Required(arguments, QualifiedName(name))));
  }
  const std::vector<Node> decorators = node.Items("decorator_list");
  // The decorator nearest the function applies first: `@a` above `@b` gives `f = b(f)` and then `f
  // = a(f)`.
  for (auto decorator = decorators.rbegin(); decorator != decorators.rend(); ++decorator) {
    Line(fmt::format("{0} = {1}({0})", reference, Prefix(*decorator)));
  }
}

// Makes the class body a function that receives the new class under the class's own name and
// returns it: `class B(A)` becomes `class(function(B) ... return B end, {A}, "B")`. While the body
// is emitted, `classRef` holds that name, and functions and classes defined in it become its
// members.
void Emitter::ClassDefinition(const Node& node) {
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
    // A nested class is assigned to a member of the class around it, so it needs no variable.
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

// Gives an expression on one line, so the opening lines are joined with semicolons. `lambda i=i:
// i` becomes `(function(__default1) return function(...) ... end end)(i)`: the value is fixed each
// time the lambda is evaluated, so lambdas made in a loop each keep their own.
std::string Emitter::Lambda(const Node& node) {
  const Node arguments = node.Field("args");
  const Parameters parameters = ReadParameters(arguments);
  // A lambda's defaults are held by a function around it, called where the lambda stands.
  std::vector<std::string> defaults;
  std::string values;
  for (const Node& value : arguments.Items("defaults")) {
    defaults.push_back(fmt::format("__default{}", ++tables_));
    // Evaluated before OpenFunction, so that the `i` on the right of `i=i` is the surrounding one
    // and not the parameter.
    values += (values.empty() ? "" : ", ") + Expression(value);
  }
  std::string text = "function(" + parameters.list + ") ";
  for (const std::string& line : OpenFunction(arguments, parameters, defaults, "<lambda>")) {
    text += line + "; ";
  }
  text += "return " + Expression(node.Field("body")) + " end";
  // Closes the scope that OpenFunction left open for the body.
  scopes_.pop_back();
  if (defaults.empty()) return text;
  std::string names;
  for (const std::string& name : defaults) names += (names.empty() ? "" : ", ") + name;
  return "(function(" + names + ") return " + text + " end)(" + values + ")";
}

}  // namespace tovimar::py2zem::emitting
