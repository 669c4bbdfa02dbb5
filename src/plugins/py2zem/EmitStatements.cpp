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

void Emitter::Statement(const Node& node, bool last) {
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

void Emitter::ExpressionStatement(const Node& node) {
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

std::string Emitter::BindNames(const std::vector<std::string>& names) {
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

std::string Emitter::Target(const Node& target) {
  const std::string_view kind = target.Kind();
  if (kind == "Name") return Resolve(target.Text("id"));
  if (kind == "Attribute") return Prefix(target.Field("value")) + Member(target.Text("attr"));
  if (kind == "Subscript") {
    const Node key = target.Field("slice");
    // None is a key that the script's tables cannot hold: a name that may hold it is looked at
    // before the call that turns it into the library's stand-in.
    if (const auto simple = InlineOperand(key)) {
      if (simple->literal) return Prefix(target.Field("value")) + "[" + simple->value + "]";
      return fmt::format("{}[{} ~= nil and {} or _to_null({})]", Prefix(target.Field("value")),
                         simple->value, simple->value, simple->call);
    }
    return Prefix(target.Field("value")) + "[_to_null(" + Key(key) + ")]";
  }
  Refuse(target);
}

void Emitter::Assign(const Node& node) {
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

void Emitter::AugAssign(const Node& node) {
  const Node target = node.Field("target");
  const std::string left = Target(target);
  const bool name = IsKind(target, "Name");
  // The current value, read as a subscript or attribute reads it; a name's text builder as it is.
  std::string current = name ? left : Expression(target);
  const bool unbound = name && Unbound(target.Text("id"), PlaceOf(target), true);
  if (unbound) current = Unbound(target.Text("id"));
  const Node value = node.Field("value");
  // `n += 1` on a name that holds a script number is written inline, as `n + 1` is.
  const bool inlined = name && !unbound;
  if (inlined) {
    // `total += row * column`: the whole of it inline, when the value is.
    const auto self = InlineNumeric(target);
    const auto given = self ? InlineNumeric(value) : std::nullopt;
    const std::string_view kind = node.Field("op").Kind();
    const bool arithmetic =
        kind == "Add" || kind == "Sub" || kind == "Mult" || kind == "FloorDiv" || kind == "Mod";
    if (given && given->depth > 0 && arithmetic) {
      std::string call;
      if (kind == "Add") {
        call = "_iadd(" + current + ", " + given->call + ", true)";
      } else {
        call = Binary(node.Field("op"), self->call, nullptr, value, node);
      }
      if (const auto whole = Combine(kind, *self, *given, call)) {
        return AssignmentLine(
            left, "(" + Guard(*whole) + " and " + whole->raw + " or " + whole->call + ")");
      }
    }
  }
  if (IsKind(node.Field("op"), "Add")) {
    // A list grows in place; a text bound to a name gathers its pieces until it is read.
    const auto operand = inlined ? InlineOperand(value) : std::nullopt;
    const std::string call = "_iadd(" + current + ", " +
                             (operand ? operand->call : Expression(value)) +
                             (name ? ", true)" : ")");
    if (!operand) return AssignmentLine(left, call);
    return AssignmentLine(left,
                          InlineArithmetic("Add", Operand{left, left, false}, *operand, call));
  }
  AssignmentLine(left, Binary(node.Field("op"), current, inlined ? &target : nullptr, value, node));
}

void Emitter::AssignmentLine(const std::string& left, const std::string& right) {
  if (left.front() == '(') return Line("do " + left + " = " + right + " end");
  Line(left + " = " + right);
}

void Emitter::Delete(const Node& node) {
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

void Emitter::Import(const Node& node) {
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

void Emitter::Assert(const Node& node) {
  const Node message = node.Field("msg");
  Line("_assert(" + Condition(node.Field("test")) +
       (message.Empty() ? "" : ", " + Expression(message)) + ")");
}

void Emitter::Return(const Node& node, bool last) {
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

void Emitter::If(const Node& node) {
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

void Emitter::LoopBody(const std::vector<Node>& body) {
  continueLabels_.push_back({.name = fmt::format("continue_{}", ++labels_)});
  ++depth_;
  Current().blocks.emplace_back();
  for (std::size_t i = 0; i < body.size(); ++i) Statement(body[i], i + 1 == body.size());
  Current().blocks.pop_back();
  if (continueLabels_.back().used) Line("::" + continueLabels_.back().name + "::");
  --depth_;
  continueLabels_.pop_back();
}

void Emitter::RefuseLoopElse(const Node& loop) {
  const std::vector<Node> orelse = loop.Items("orelse");
  if (orelse.empty()) return;
  throw Unsupported{orelse.front().Line(), orelse.front().Column(), "the else of a loop", "else"};
}

void Emitter::While(const Node& node) {
  RefuseLoopElse(node);
  Line("while " + Condition(node.Field("test")) + " do");
  LoopBody(node.Items("body"));
  Line("end");
}

std::string Emitter::LoopHead(const Node& loop, const Node& target, const Node& iterable,
                              std::string* assign, const std::string* evaluated) {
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
  if (parts.size() > kLoopTargetsAtOnce) {
    std::string values = fmt::format("targets{}", ++tables_);
    while (ReadsName(loop, values)) values = fmt::format("targets{}", ++tables_);
    // Assigned left to right, a name given twice holds the later value.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      Declare(parts[i].Text("id"), fmt::format("{}[{}]", values, i + 1));
    }
    return fmt::format("for _, {} in _unpacking({}, true, {})", values, expression, parts.size());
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
         (parts.size() > 1 ? fmt::format("_unpacking({}, false, {})", expression, parts.size())
                           : expression);
}

void Emitter::For(const Node& node) {
  RefuseLoopElse(node);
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

}  // namespace tovimar::py2zem::emitting
