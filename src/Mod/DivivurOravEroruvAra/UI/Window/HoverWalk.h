#pragma once

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Brings the hover state of a tree up to date for one position of the pointer, restyling what
/// changed, and finds the element that the pointer is on: of the hovered ones, the one whose chain
/// of z-index texts is greatest as text, and among equals the first in event order.
class HoverWalk {
 public:
  /// Null when nothing is hovered.
  static ElementPtr Run(Element& root, gui::Point pointer);
  /// The element that Run would find there, with the tree left as it is: no hover state changes,
  /// no handler runs and nothing is laid out again.
  static ElementPtr TargetAt(Element& root, gui::Point pointer);

 private:
  /// What an element's walk is told by its parent's.
  struct Context {
    /// False below an element that will lay out its whole subtree anyway.
    bool layOut = true;
    bool parentHovered = true;
    /// The nearest ancestor that is scrolled away from its start.
    const Element* scrolled = nullptr;
  };

  HoverWalk(gui::Point pointer, bool updates) : pointer_(pointer), updates_(updates) {}

  void Hover(Element& element, Context context);
  static bool SetHover(Element& element, bool hovered);
  static bool LeaveSubtree(Element& element);

  const gui::Point pointer_;
  /// Whether the walk brings the hover state up to date, or only looks.
  const bool updates_;
  std::string path_;
  std::string bestPath_;
  ElementPtr target_;
};

}  // namespace tovimar::ruz::ui
