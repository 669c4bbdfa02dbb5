#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tovimar::ruz::ui {

class Element;

/// Puts off the layout passes that a series of changes asks for. Each pass may climb to the window,
/// so a thousand changed rows would otherwise lay out the list a thousand times.
class LayoutBatch {
 public:
  /// Runs `changes`, then the passes. Within another batch, the passes are left to that one.
  static void Run(const std::function<void()>& changes);
  /// True when a batch has taken over the element's pass.
  static bool Defer(Element& element, bool applyElementStyle);

 private:
  struct Request {
    std::weak_ptr<Element> element;
    bool applyElementStyle;
  };

  static void Flush(const std::vector<Request>& requests);

  /// Null outside a batch.
  std::vector<Request>* requests_ = nullptr;
};

}  // namespace tovimar::ruz::ui
