/*
 * Turns Python's arithmetic, comparison, number literal and counted range nodes into script text.
 * Constant, Unary, Binary and Compare return a finished expression, and CountedLoop the bounds of
 * a for. InlineNumeric builds both a plain script form of a subtree and its library form, Combine
 * joins two such subtrees under one operator, and Guard writes the condition under which the plain
 * form is exact. The pieces meet as "guard and plain or library": a number, even 0, counts as true
 * in the script, so the library call runs only when the guard fails. Plain operands are repeated
 * in that text, so they must be cheap and free of effects.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "plugins/py2zem/Emitting.h"

// Numbers and operators. An int within 2^53 is a script number; the runtime library holds floats
// and larger ints in tables of their own (docs/python.md). Arithmetic between two operands that
// read cheaply (names and whole literals) is written inline, guarded: when both are script
// numbers and the result stays within 2^53, the script's own operator gives Python's answer, and
// only the rare case calls the library. Everything else calls it.

namespace tovimar::py2zem::emitting {
namespace {

/// Script numbers are exact below this magnitude.
constexpr std::string_view kExactLimit = "9007199254740992";

/// Python's operators that the library gives, their operands in the place of the braces.
struct Form {
  std::string_view kind;
  std::string_view pattern;
};

// Only Add, Sub, Mult, FloorDiv and Mod are also written inline; the others go straight to these
// patterns. Outer parentheses hold a call to one value, where a bare call at the end of an
// argument list could pass on several.
constexpr Form kBinaryForms[] = {
    {"Add", "_add({}, {})"},
    {"Sub", "_sub({}, {})"},
    {"Mult", "_mul({}, {})"},
    {"Div", "_div({}, {})"},
    {"FloorDiv", "_floordiv({}, {})"},
    {"Mod", "(mod_operator({}, {}))"},
    {"Pow", "_pow({}, {})"},
    {"RShift", "(bit.brshift({}, {}))"},
    {"LShift", "(bit.blshift({}, {}))"},
    {"BitAnd", "(bit.band({}, {}))"},
    {"BitOr", "(bit.bor({}, {}))"},
    {"BitXor", "(bit.bxor({}, {}))"},
};

// The last four have no entry in CompareOne's kOrders, so they are written from these patterns
// alone.
constexpr Form kComparisonForms[] = {
    {"Eq", "_eq({}, {})"},           {"NotEq", "_ne({}, {})"},
    {"Lt", "_lt({}, {})"},           {"LtE", "_le({}, {})"},
    {"Gt", "_gt({}, {})"},           {"GtE", "_ge({}, {})"},
    {"Is", "(operator_is({}, {}))"}, {"IsNot", "(not operator_is({}, {}))"},
    {"In", "(operator_in({}, {}))"}, {"NotIn", "(not operator_in({}, {}))"},
};

// Null means the operator has no library form: InlineNumeric then gives up quietly, while Binary
// and CompareOne refuse the program.
template <std::size_t N>
const Form* FormOf(const Form (&forms)[N], std::string_view kind) {
  for (const Form& form : forms) {
    if (form.kind == kind) return &form;
  }
  return nullptr;
}

/// Whether a number literal, as Python writes it back, is a float's: "2.0", "1e+16", "inf".
bool IsFloatText(std::string_view literal) {
  // The n catches both inf and nan; a whole literal has only digits and so none of these
  // characters.
  return literal.find_first_of(".eEn") != std::string_view::npos;
}

/// Whether `==` between these operands may be the script's own: a text or None compares so.
bool ComparesRaw(const Node* node) {
  // Number and truth constants give false here and leave the comparison to the library's forms.
  if (node == nullptr || !IsKind(*node, "Constant")) return false;
  const Node::Constant constant = node->Value();
  return std::holds_alternative<std::string>(constant) ||
         std::holds_alternative<Node::None>(constant);
}

}  // namespace

// The bound 9.0e15 lies just under 2^53 and matches the one in Constant, so a literal counted as
// inline here is also one that Constant writes as bare digits. 2.0 is no int literal, since a
// float must stay in the library's keeping.
bool Emitter::IsIntLiteral(const Node& node) {
  return IsKind(node, "Constant") && std::holds_alternative<double>(node.Value()) &&
         !IsFloatText(node.NumberLiteral()) && std::abs(std::get<double>(node.Value())) < 9.0e15;
}

// Gives an operand that may be written several times in one expression, or nothing when reading it
// again could cost or change something, as with a call or a subscript.
std::optional<Emitter::Operand> Emitter::InlineOperand(const Node& node) {
  if (IsIntLiteral(node)) return Operand{node.NumberLiteral(), node.NumberLiteral(), true};
  if (IsKind(node, "UnaryOp") && IsKind(node.Field("op"), "USub") &&
      IsIntLiteral(node.Field("operand"))) {
    // The opening parenthesis does more than group: Combine and InlineArithmetic look at the first
    // character to tell a negative literal from a positive one.
    const std::string text = "(-" + node.Field("operand").NumberLiteral() + ")";
    return Operand{text, text, true};
  }
  if (!IsKind(node, "Name")) return std::nullopt;
  const std::string name = node.Text("id");
  if (!bound_.contains(name) || Unbound(name, PlaceOf(node), false)) return std::nullopt;
  const std::string text = Resolve(name);
  // The guard tests the name itself, while the library call gets a gathered text through _val; the
  // two differ only for names in builders_.
  return Operand{text, builders_.contains(name) ? "_val(" + text + ")" : text, false};
}

// Walks the tree bottom up. For a * b + 1 it gives raw ((a * b) + 1), call _add(_mul(a, b), 1),
// names a and b, and depth 2. The checks cover the product at both ends and the sum at the upper
// one, because a product rounded past 2^53 could still lead to a small, wrong final result.
std::optional<Emitter::Inline> Emitter::InlineNumeric(const Node& node) {
  if (const auto operand = InlineOperand(node)) {
    Inline value{.raw = operand->value, .call = operand->call, .literal = operand->literal};
    if (!operand->literal) value.names.push_back(operand->value);
    return value;
  }
  if (IsKind(node, "UnaryOp") && IsKind(node.Field("op"), "USub")) {
    auto operand = InlineNumeric(node.Field("operand"));
    if (!operand) return std::nullopt;
    // A change of sign keeps the magnitude, so neither a check nor a level of depth is added.
    // Subtracting from 0 keeps 0 from becoming a negative zero.
    operand->raw = "(0 - " + operand->raw + ")";
    operand->call = "_neg(" + operand->call + ")";
    return operand;
  }
  if (!IsKind(node, "BinOp")) return std::nullopt;
  const std::string_view kind = node.Field("op").Kind();
  const Form* form = FormOf(kBinaryForms, kind);
  if (form == nullptr ||
      (kind != "Add" && kind != "Sub" && kind != "Mult" && kind != "FloorDiv" && kind != "Mod")) {
    return std::nullopt;
  }
  const auto left = InlineNumeric(node.Field("left"));
  if (!left) return std::nullopt;
  const auto right = InlineNumeric(node.Field("right"));
  if (!right) return std::nullopt;
  return Combine(kind, *left, *right,
                 fmt::format(fmt::runtime(form->pattern), left->call, right->call));
}

// Joins two inlined operands, with call as the library form of the whole. Nothing comes back when
// an operand is already three levels deep or the divisor is a literal zero, and the caller then
// writes its library form.
std::optional<Emitter::Inline> Emitter::Combine(std::string_view kind, const Inline& left,
                                                const Inline& right, std::string call) {
  // Deeper, the checks would repeat too much of the text.
  if (std::max(left.depth, right.depth) >= 3) return std::nullopt;
  Inline value{.names = left.names,
               .checks = left.checks,
               .call = std::move(call),
               .depth = std::max(left.depth, right.depth) + 1};
  for (const std::string& name : right.names) {
    if (std::find(value.names.begin(), value.names.end(), name) == value.names.end()) {
      value.names.push_back(name);
    }
  }
  // The operands' checks go before this operator's own, so each part is known to be exact before a
  // check on the whole uses it.
  value.checks.insert(value.checks.end(), right.checks.begin(), right.checks.end());
  const std::string& x = left.raw;
  const std::string& y = right.raw;
  if (kind == "FloorDiv" || kind == "Mod") {
    if (right.literal && (y == "0" || y == "(-0)")) return std::nullopt;
    // A zero divisor found at run time fails the guard, which leaves that case to the library.
    if (!right.literal) value.checks.push_back(y + " ~= 0");
    // The script's % takes the sign of the divisor, as Python's does. For -7 // 2 the remainder is
    // 1, and (-7 - 1) / 2 gives -4, rounded down as Python rounds. Neither result is larger in
    // magnitude than the larger operand, so no limit is checked.
    value.raw = kind == "Mod" ? "(" + x + " % " + y + ")"
                              : "((" + x + " - " + x + " % " + y + ") / " + y + ")";
    return value;
  }
  const std::string_view op = kind == "Add" ? " + " : kind == "Sub" ? " - " : " * ";
  value.raw = "(" + x + std::string(op) + y + ")";
  // Adding a positive literal can only pass the upper bound, taking one away only the lower.
  const bool positive = right.literal && y.front() != '(' && y != "0";
  if (!(positive && kind == "Sub"))
    value.checks.push_back(value.raw + " < " + std::string(kExactLimit));
  if (!(positive && kind == "Add"))
    value.checks.push_back(value.raw + " > -" + std::string(kExactLimit));
  return value;
}

// Type tests must come first: "and" stops at the first false one, so a check such as (a * b) <
// limit never does arithmetic on a table or a text. With literals alone, as in 7 // 2, nothing
// needs testing and the guard is "true".
std::string Emitter::Guard(const Inline& value) {
  std::string guard;
  for (const std::string& name : value.names) {
    guard += (guard.empty() ? "" : " and ") + ("type(" + name + ") == \"number\"");
  }
  for (const std::string& check : value.checks) guard += (guard.empty() ? "" : " and ") + check;
  return guard.empty() ? "true" : guard;
}

// The form for a single operator, whose fallback the caller chooses. AugAssign passes _iadd, so
// total += 1 becomes (type(total) == "number" and total + 1 < 9007199254740992 and total + 1 or
// _iadd(total, 1, true)).
std::string Emitter::InlineArithmetic(std::string_view kind, const Operand& left,
                                      const Operand& right, const std::string& fallback) {
  std::string guard;
  if (!left.literal) guard += "type(" + left.value + ") == \"number\" and ";
  // x * x needs only one type test.
  if (!right.literal && right.value != left.value) {
    guard += "type(" + right.value + ") == \"number\" and ";
  }
  const std::string& x = left.value;
  const std::string& y = right.value;
  if (kind == "FloorDiv" || kind == "Mod") {
    if (right.literal && (y == "0" || y == "(-0)")) return fallback;
    const std::string nonzero = right.literal ? "" : y + " ~= 0 and ";
    const std::string result =
        kind == "Mod" ? x + " % " + y : "(" + x + " - " + x + " % " + y + ") / " + y;
    return "(" + guard + nonzero + result + " or " + fallback + ")";
  }
  const std::string_view op = kind == "Add" ? " + " : kind == "Sub" ? " - " : " * ";
  const std::string result = x + std::string(op) + y;
  // Adding a positive literal can only pass the upper bound, taking one away only the lower.
  const bool positive = right.literal && y.front() != '(' && y != "0";
  if (positive && kind == "Add") {
    return fmt::format("({0}{1} < {2} and {1} or {3})", guard, result, kExactLimit, fallback);
  }
  if (positive && kind == "Sub") {
    return fmt::format("({0}{1} > -{2} and {1} or {3})", guard, result, kExactLimit, fallback);
  }
  return fmt::format("({0}{1} > -{2} and {1} < {2} and {1} or {3})", guard, result, kExactLimit,
                     fallback);
}

// Gives "start, last, step" for the script's numeric for, or nothing, after which LoopHead
// iterates over the value in the general way. The script's for includes its last value and range
// does not, so the stop is moved by one towards the start. A program that binds its own range is
// left to the general way too.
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
  // A single argument is the stop, with the start at 0; otherwise the stop comes second.
  const std::string stop = "_whole(" + Expression(arguments[arguments.size() == 1 ? 0 : 1]) + ")";
  const std::string start =
      arguments.size() == 1 ? "0" : "_whole(" + Expression(arguments[0]) + ")";
  if (arguments.size() == 3 && IsKind(arguments[2], "Name")) {
    // A step given by name, `range(i * i, n + 1, i)`, whose sign decides the last value.
    const auto given = InlineOperand(arguments[2]);
    if (!given) return std::nullopt;
    // With a step of -4, range(9, 0, k) ends at 0 + 1 and gives 9, 5, 1; with a step of 4,
    // range(0, 8, k) ends at 8 - 1 and gives 0, 4. The step is written twice, which is why it must
    // pass InlineOperand. The script works out the bounds once, so the body may change the name.
    return fmt::format("{0}, {1} - (_step({2}) > 0 and 1 or -1), _step({2})", start, stop,
                       given->call);
  }
  if (arguments.size() == 3) {
    const Node given = arguments[2];
    const bool negative = IsKind(given, "UnaryOp") && IsKind(given.Field("op"), "USub") &&
                          IsIntLiteral(given.Field("operand"));
    // Any other step, such as k + 1, takes the general way, as does a literal zero below.
    if (!IsIntLiteral(given) && !negative) return std::nullopt;
    const Node literal = negative ? given.Field("operand") : given;
    const Node::Constant constant = literal.Value();
    const auto* value = std::get_if<double>(&constant);
    if (value == nullptr || *value == 0 || std::floor(*value) != *value) return std::nullopt;
    step = (negative ? "-" : "") + literal.NumberLiteral();
    down = negative;
  }
  // range(2, 10, 3) ends at 10 - 1 and gives 2, 5, 8; range(10, 0, -3) ends at 0 + 1 and gives 10,
  // 7, 4, 1.
  return fmt::format("{}, {} {} 1, {}", start, stop, down ? "+" : "-", step);
}

std::string Emitter::Constant(const Node& node) {
  const Node::Constant constant = node.Value();
  if (std::holds_alternative<Node::None>(constant)) return "nil";
  if (const auto* truth = std::get_if<bool>(&constant)) return *truth ? "true" : "false";
  if (const auto* text = std::get_if<std::string>(&constant)) return Quote(*text);
  if (const auto* number = std::get_if<double>(&constant)) {
    std::string literal = node.NumberLiteral();
    if (IsFloatText(literal)) {
      // The spellings inf and nan would read as names in the script, so divisions make the values.
      if (std::isinf(*number)) return "_float(1/0)";
      if (std::isnan(*number)) return "_float(0/0)";
      return "_float(" + literal + ")";
    }
    if (std::abs(*number) < 9.0e15) return literal;
    // The digits go over as text, since as a script number 9007199254740993 would be rounded to
    // 9007199254740992.
    return "_bigint(" + Quote(literal) + ")";
  }
  Refuse(node);
}

// left is the left operand already written, and leftNode its node, or null when it must not be
// inlined. AugAssign passes null to get the bare library call that it hands to Combine as the
// fallback.
std::string Emitter::Binary(const Node& op, const std::string& left, const Node* leftNode,
                            const Node& rightNode, const Node& where) {
  const std::string_view kind = op.Kind();
  if (kind == "Mod" && IsKind(rightNode, "Tuple")) {
    // A text formats the tuple's elements, which may be none: `"a" % ()`.
    const std::string elements = ExpressionList(rightNode.Items("elts"));
    return "(mod_operator(" + left + (elements.empty() ? "" : ", " + elements) + "))";
  }
  if (leftNode != nullptr && IsKind(where, "BinOp")) {
    // Tries the whole tree first. In a + b + c + d + e the left side is already three levels deep,
    // so this fails: the last sum becomes a library call around left, which was written inline by
    // itself.
    if (const auto value = InlineNumeric(where); value && value->depth > 0) {
      return "(" + Guard(*value) + " and " + value->raw + " or " + value->call + ")";
    }
  }
  const std::string right = Expression(rightNode);
  const Form* form = FormOf(kBinaryForms, kind);
  if (form == nullptr) Refuse(where);
  std::string call = fmt::format(fmt::runtime(form->pattern), left, right);
  const bool inline_ =
      kind == "Add" || kind == "Sub" || kind == "Mult" || kind == "FloorDiv" || kind == "Mod";
  // Div stays with the library because Python's / gives a float even for two ints: 6 / 2 is 3.0.
  if (!inline_ || leftNode == nullptr) return call;
  const auto x = InlineOperand(*leftNode);
  const auto y = InlineOperand(rightNode);
  if (!x || !y) return call;
  return InlineArithmetic(kind, *x, *y, fmt::format(fmt::runtime(form->pattern), x->call, y->call));
}

std::string Emitter::Unary(const Node& node) {
  const std::string_view op = node.Field("op").Kind();
  const Node operand = node.Field("operand");
  if (op == "USub") {
    // The literal is negated in place, without a guard or a call.
    if (IsIntLiteral(operand)) return "(-" + operand.NumberLiteral() + ")";
    if (IsKind(operand, "Constant") && std::holds_alternative<double>(operand.Value()) &&
        !std::isinf(std::get<double>(operand.Value())) &&
        !std::isnan(std::get<double>(operand.Value())) && IsFloatText(operand.NumberLiteral())) {
      return "_float(-" + operand.NumberLiteral() + ")";
    }
    // A literal left here is an already negated one, as in -(-5), and goes to _neg below.
    if (const auto value = InlineOperand(operand); value && !value->literal) {
      // 0 - x, where -x would make a negative zero of 0.
      return fmt::format("(type({0}) == \"number\" and 0 - {0} or _neg({1}))", value->value,
                         value->call);
    }
    return "_neg(" + Expression(operand) + ")";
  }
  if (op == "UAdd") return Expression(operand);
  if (op == "Not") return "not " + Condition(operand);
  if (op == "Invert") return "bit.bnot(" + Expression(operand) + ")";
  Refuse(node);
}

// Tries a guarded script comparison, then the script's own equality for texts and None, then the
// library. An operand that cannot be inlined only ends the first attempt.
std::string Emitter::CompareOne(std::string_view op, const Node& leftNode, const Node& rightNode,
                                const Node& where) {
  static constexpr std::pair<std::string_view, std::string_view> kOrders[] = {
      {"Eq", "=="}, {"NotEq", "~="}, {"Lt", "<"}, {"LtE", "<="}, {"Gt", ">"}, {"GtE", ">="}};
  for (const auto& [name, symbol] : kOrders) {
    if (name != op) continue;
    const auto x = InlineNumeric(leftNode);
    const auto y = x ? InlineNumeric(rightNode) : std::nullopt;
    if (!x || !y) break;
    // Two script numbers compare as the script compares them; the comparison goes to 1 or 0
    // there, so that a false one does not fall through to the library.
    Inline both = *x;
    for (const std::string& each : y->names) {
      if (std::find(both.names.begin(), both.names.end(), each) == both.names.end()) {
        both.names.push_back(each);
      }
    }
    both.checks.insert(both.checks.end(), y->checks.begin(), y->checks.end());
    const Form* form = FormOf(kComparisonForms, op);
    // For 3 < 2 the inner part gives 0, which is true in the script and so stops the "or"; 0 == 1
    // then makes the whole false.
    return fmt::format("(({} and ({} {} {} and 1 or 0) or ({} and 1 or 0)) == 1)", Guard(both),
                       x->raw, symbol, y->raw,
                       fmt::format(fmt::runtime(form->pattern), x->call, y->call));
  }
  const std::string left = Expression(leftNode);
  const std::string right = Expression(rightNode);
  // One such side is enough, because the script's == is simply false between values of different
  // types: x == None becomes (x == nil).
  if ((op == "Eq" || op == "NotEq") && (ComparesRaw(&leftNode) || ComparesRaw(&rightNode))) {
    return fmt::format("({} {} {})", left, op == "Eq" ? "==" : "~=", right);
  }
  if (const auto* form = FormOf(kComparisonForms, op)) {
    return fmt::format(fmt::runtime(form->pattern), left, right);
  }
  Refuse(where);
}

// Comparison i stands between operands i and i + 1, so a < b < c has three operands and two
// comparisons.
std::string Emitter::Compare(const Node& node) {
  const std::vector<Node> ops = node.Items("ops");
  const std::vector<Node> comparators = node.Items("comparators");
  std::vector<Node> operands{node.Field("left")};
  for (const Node& comparator : comparators) operands.push_back(comparator);
  if (ops.size() == 1) return CompareOne(ops.front().Kind(), operands[0], operands[1], node);
  // A chain reads its middle operands twice, so it takes only those that reading cannot change.
  for (std::size_t i = 1; i + 1 < operands.size(); ++i) {
    // The first and last operands are read by one comparison each and may be any expression.
    if (!IsKind(operands[i], "Name") && !IsKind(operands[i], "Constant"))
      Refuse(operands[i], "a chained comparison over anything but names and constants");
  }
  std::string text;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // The script's "and" stops at the first false comparison, as Python's chain does, so later
    // operands are then not evaluated.
    text += (i ? " and " : "") + CompareOne(ops[i].Kind(), operands[i], operands[i + 1], node);
  }
  return "(" + text + ")";
}

}  // namespace tovimar::py2zem::emitting
