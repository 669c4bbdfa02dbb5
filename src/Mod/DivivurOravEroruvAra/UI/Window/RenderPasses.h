#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Draws a tree in layers. A layer is the root or a positioned element, with what lies in its flow;
/// above it come the absolute layers found in it, and above those the fixed ones. Within a box that
/// clips, what lies wholly outside the clip is passed over, at any depth, so that a long list draws
/// only the rows in view.
class RenderPasses {
 public:
  /// The painter's origin is the corner of the root's parent.
  static void Run(Element& root, gui::Painter& painter);

 private:
  RenderPasses(Element& root, gui::Painter& painter) : root_(root), painter_(painter) {}

  void RenderLayer(Element& element);
  void RenderStaticElement(Element& element);
  void MoveToOriginOf(const Element& element);
  void ClipAndScroll(const Element& element);
  /// Whether nothing of the element, or of what it holds, would show within the clip.
  bool IsOutOfSight(const Element& element) const;

  Element& root_;
  gui::Painter& painter_;
  /// The positioned elements that wait for their turn, as a stack of layers.
  ElementList deferred_;
  /// The flow being drawn lies inside a box that clips.
  bool withinClip_ = false;
};

}  // namespace tovimar::ruz::ui
