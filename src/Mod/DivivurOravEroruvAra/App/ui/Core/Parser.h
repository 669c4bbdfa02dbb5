#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Node.h"

namespace tovimar::ruz::early {

/// Runs the directives of a node and of all below it, and appends what they make.
void Parse(Component& component, const NodePtr& node, Pieces& out);

// The steps that the other parsers share.

struct Loop {
  std::string itemName;
  std::optional<std::string> indexName;
  List items;
};

/// A node's `v-for`, evaluated; absent when it has none that reads as one.
std::optional<Loop> EvaluateLoop(Component& component, const Node& node);

/// A `v-on` value: a call, to be made in the current scope, or an expression for a function. Nil
/// when the expression gives nothing.
Value MakeHandler(Component& component, std::string_view code, bool isCall);

/// Replaces each "{{expression}}" by what `show` makes of its value and of the placeholder.
std::string Interpolate(
    Component& component, std::string_view text,
    const std::function<std::string(const Value& value, std::string_view placeholder)>& show);

void AppendText(const NodePtr& node, std::string text, Pieces& out);
/// Loads the component that the tag names, or else makes its element around what `parseChild` makes
/// of each child. False for a tag that names nothing.
bool AppendElement(Component& component, const NodePtr& node, const Record& attr, Pieces& out,
                   const std::function<void(const NodePtr&, Pieces&)>& parseChild);

}  // namespace tovimar::ruz::early
