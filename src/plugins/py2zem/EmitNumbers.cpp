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
namespace {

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

}  // namespace

std::optional<std::string> Emitter::CountedLoop(const Node& iterable) {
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

std::string Emitter::Constant(const Node& node) {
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

std::string Emitter::Binary(const Node& op, const std::string& left, const Node& rightNode,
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

std::string Emitter::Unary(const Node& node) {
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

std::string Emitter::CompareOne(std::string_view op, const std::string& left,
                                const std::string& right, const Node& where) {
  if (const auto* form = FormOf(kComparisonForms, op)) {
    return fmt::format(fmt::runtime(form->pattern), left, right);
  }
  Refuse(where);
}

std::string Emitter::Compare(const Node& node) {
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

}  // namespace tovimar::py2zem::emitting
