#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugins/py2zem/Syntax.h"

// The tree that Python's parser gives, and what the passes over it ask of it.

namespace tovimar::py2zem {

/// A construct that the emitter does not take, at a 0-based column of a source line.
struct Unsupported {
  int line;
  int column;
  /// What it is, as a person who writes Python names it.
  std::string what;
  /// A keyword that the tree keeps no place of, such as the `else` of a loop: the construct is
  /// shown at the nearest line at or above `line` that opens with it.
  std::string keyword = {};
};

/// Stops the passes at a construct that they do not take; `what` names it, by default after the
/// kind of its node.
[[noreturn]] void Refuse(const Node& node, std::string what = {});

bool IsKind(const Node& node, std::string_view kind);
/// Whether the node opens a scope of its own: a function, class, lambda or comprehension.
bool IsNestedScope(const Node& node);

/// Calls `visit` for every node below `node`; `visit` says whether to go below the node it got.
template <typename Visit>
void Walk(const Node& node, Visit visit) {
  std::vector<Node> pending = node.Children();
  while (!pending.empty()) {
    const Node next = pending.back();
    pending.pop_back();
    if (!visit(next)) continue;
    for (const Node& child : next.Children()) pending.push_back(child);
  }
}

bool ContainsYield(const std::vector<Node>& body);
bool ReadsName(const Node& node, std::string_view name);
std::vector<std::string> SplitLines(std::string_view source);

}  // namespace tovimar::py2zem
