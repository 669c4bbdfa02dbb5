#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::early {

class Component;
struct Node;
using NodePtr = std::shared_ptr<Node>;
using Nodes = std::vector<NodePtr>;

/// A place in one component's template, with what each pass over it leaves for the next.
struct Node {
  static NodePtr From(const xml::Node& source);
  /// Of what the template says, and of nothing that a pass has made.
  NodePtr Clone() const;

  bool IsText() const { return name.empty(); }
  bool IsSlot() const;
  /// From an attribute "v-slot:NAME".
  std::optional<std::string> SlotName() const;

  std::string name;
  std::string text;
  /// Bound values are written over the template's own.
  Record attr;
  Nodes children;

  /// `style` and `class` as they were before the first binding.
  Record unbound;
  Nodes clones;
  /// Of a slot.
  NodePtr content;
  std::shared_ptr<Component> component;
  ui::ElementPtr element;
  /// The attributes that the element was last given.
  Record applied;
};

struct Piece;
using Pieces = std::vector<Piece>;

/// What a pass makes of a node: a text or a built-in element, with nothing left to evaluate.
struct Piece {
  /// Keeps the element for the next pass.
  NodePtr node;
  ui::ElementClassPtr elementClass;
  std::string text;
  Record attr;
  Pieces children;
  /// Of the component whose root this is.
  std::shared_ptr<const ui::StyleSheet> sheet;
};

/// Makes the pieces the children of an element, reusing those that their nodes have from before.
void ShowPieces(const Pieces& pieces, ui::Element& parent, ui::Window& window);

}  // namespace tovimar::ruz::early
