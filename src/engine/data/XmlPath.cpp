#include <algorithm>

#include "engine/data/Xml.h"

namespace tovimar::xml {
namespace {

struct Condition {
  std::string_view attribute;
  std::optional<std::string_view> value;
};

struct Step {
  bool anyDepth = false;
  std::string_view name;
  std::vector<Condition> conditions;

  bool Accepts(const Node& node) const {
    if (name != "*" && name != node.name) return false;
    return std::ranges::all_of(conditions, [&](const Condition& condition) {
      const Value& held = node.attr[condition.attribute];
      return !held.IsNil() && (!condition.value || held.ToString() == *condition.value);
    });
  }
};

bool Skip(std::string_view& path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return false;
  path.remove_prefix(prefix.size());
  return true;
}

std::string_view TakeUntil(std::string_view& path, std::string_view stops) {
  const std::string_view taken = path.substr(0, path.find_first_of(stops));
  path.remove_prefix(taken.size());
  return taken;
}

std::optional<Condition> TakeCondition(std::string_view& path) {
  Condition condition{.attribute = TakeUntil(path, "=]")};
  if (Skip(path, "=")) {
    const std::string_view quote = path.starts_with('"') ? "\"" : "'";
    if (!Skip(path, quote)) return std::nullopt;
    condition.value = TakeUntil(path, quote);
    Skip(path, quote);
  }
  if (!Skip(path, "]")) return std::nullopt;
  return condition;
}

/// Empty for a malformed path.
std::vector<Step> ParsePath(std::string_view path) {
  std::vector<Step> steps;
  while (!path.empty()) {
    Step step{.anyDepth = Skip(path, "//")};
    if (!step.anyDepth && !Skip(path, "/") && !steps.empty()) return {};
    step.name = TakeUntil(path, "/[");
    if (step.name.empty()) return {};
    while (Skip(path, "[@")) {
      const auto condition = TakeCondition(path);
      if (!condition) return {};
      step.conditions.push_back(*condition);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

/// Walks the tree once, carrying the steps that a child could satisfy next.
template <typename N>
void Collect(N& parent, const std::vector<Step>& steps, const std::vector<std::size_t>& waiting,
             std::vector<N*>& found) {
  for (N& child : parent.children) {
    if (child.IsText()) continue;
    if (child.name.empty()) {
      Collect(child, steps, waiting, found);
      continue;
    }
    std::vector<std::size_t> next;
    for (const std::size_t index : waiting) {
      if (steps[index].anyDepth && (next.empty() || next.back() != index)) next.push_back(index);
      if (!steps[index].Accepts(child)) continue;
      if (index + 1 == steps.size()) {
        found.push_back(&child);
      } else {
        next.push_back(index + 1);
      }
    }
    if (!next.empty()) Collect(child, steps, next, found);
  }
}

template <typename N>
std::vector<N*> SelectIn(N& root, std::string_view path) {
  std::vector<N*> found;
  if (const auto steps = ParsePath(path); !steps.empty()) Collect(root, steps, {0}, found);
  return found;
}

template <typename N>
N* First(const std::vector<N*>& nodes) {
  return nodes.empty() ? nullptr : nodes.front();
}

}  // namespace

std::vector<const Node*> Select(const Node& root, std::string_view path) {
  return SelectIn(root, path);
}

std::vector<Node*> Select(Node& root, std::string_view path) { return SelectIn(root, path); }

const Node* SelectFirst(const Node& root, std::string_view path) {
  return First(Select(root, path));
}

Node* SelectFirst(Node& root, std::string_view path) { return First(Select(root, path)); }

}  // namespace tovimar::xml
