/*
 * Answers questions that passes ask of the syntax tree, and stops them at a construct they do not
 * take. The searches run on Walk, which visits what lies below a node but not the node itself, and
 * use flags captured by its callback to carry the answer out. Refuse leaves by throwing
 * Unsupported, so nothing after a call to it runs.
 */
#include "plugins/py2zem/Tree.h"

#include <map>

namespace tovimar::py2zem {
namespace {

/// How a refusal names a construct of each kind of node.
const std::map<std::string, std::string, std::less<>> kConstructNames = {
    {"Try", "the try statement"},
    {"TryStar", "the try statement"},
    {"Raise", "the raise statement"},
    {"With", "the with statement"},
    {"AsyncWith", "the async with statement"},
    {"Match", "the match statement"},
    {"AsyncFunctionDef", "async functions"},
    {"AsyncFor", "async loops"},
    {"Await", "await"},
    {"JoinedStr", "f-strings"},
    {"FormattedValue", "f-strings"},
    {"NamedExpr", "the := operator"},
    {"YieldFrom", "yield from"},
    {"AnnAssign", "annotations"},
    {"Starred", "* unpacking here"},
    {"keyword", "keyword arguments here"},
    {"Global", "global"},
    {"MatMult", "the @ operator"},
    {"Tuple", "a tuple here"},
    {"List", "a list here"},
    {"Attribute", "an attribute here"},
    {"Subscript", "a subscript here"},
    {"Constant", "this constant"},
    {"Return", "return outside a function"},
    {"Continue", "continue outside a loop"},
    {"ClassDef", "class keywords"},
    {"Delete", "del of anything but a name or a subscript"},
};

}  // namespace

void Refuse(const Node& node, std::string what) {
  if (what.empty()) {
    // The map's transparent comparator lets the string_view be looked up without building a
    // string. A kind that is not listed is quoted as it stands: a Lambda is refused as "'Lambda'".
    const auto found = kConstructNames.find(node.Kind());
    what = found != kConstructNames.end() ? found->second : "'" + std::string(node.Kind()) + "'";
  }
  throw Unsupported{node.Line(), node.Column(), std::move(what)};
}

bool IsKind(const Node& node, std::string_view kind) { return node.Kind() == kind; }

bool IsNestedScope(const Node& node) {
  const std::string_view kind = node.Kind();
  return kind == "FunctionDef" || kind == "AsyncFunctionDef" || kind == "ClassDef" ||
         kind == "Lambda" || kind == "ListComp" || kind == "SetComp" || kind == "DictComp" ||
         kind == "GeneratorExp";
}

// A yield belongs to the nearest enclosing function, so nested scopes are not entered: a body
// whose only yield is inside an inner `def` gives false. Each statement is tested by itself first
// because Walk starts below it.
bool ContainsYield(const std::vector<Node>& body) {
  bool found = false;
  for (const Node& statement : body) {
    if (IsKind(statement, "Yield") || IsKind(statement, "YieldFrom")) return true;
    if (IsNestedScope(statement)) continue;
    Walk(statement, [&](const Node& node) {
      if (IsKind(node, "Yield") || IsKind(node, "YieldFrom")) found = true;
      // Returning false only keeps Walk from going deeper; nodes already pending are still
      // visited, which is harmless as `found` is never reset.
      return !found && !IsNestedScope(node);
    });
    if (found) return true;
  }
  return false;
}

// Matches any Name node below `node`, nested scopes included, whether it is loaded, assigned or
// deleted. Parameters and the names of `global` are plain strings in the tree, so they do not
// count.
bool ReadsName(const Node& node, std::string_view name) {
  bool found = false;
  Walk(node, [&](const Node& child) {
    if (IsKind(child, "Name") && child.Text("id") == name) found = true;
    return !found;
  });
  return found;
}

std::vector<std::string> SplitLines(std::string_view source) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The bound includes the size so that a final newline yields a last empty line: "a\r\nb\n" gives
  // "a", "b" and "". Empty source gives one empty line.
  while (start <= source.size()) {
    const std::size_t end = source.find('\n', start);
    std::string line(source.substr(start, end == std::string_view::npos ? end : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace tovimar::py2zem
