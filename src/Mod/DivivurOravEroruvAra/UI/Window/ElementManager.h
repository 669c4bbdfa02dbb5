#pragma once

#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/ElementClass.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::ui {

/// The tags of all windows, whatever their case: `Use<ElementManager>()`.
class ElementManager {
 public:
  /// Registers the built-in tags.
  ElementManager();

  /// Replaces any earlier class; null removes the tag.
  void RegisterByTagName(std::string_view tagName, ElementClassPtr elementClass);
  /// The class of a plain Element for a tag that has none.
  ElementClassPtr GetElementByTagName(std::string_view tagName) const;

  // The classes that elements make without a tag.
  static const ElementClassPtr& GetTextElement();
  static const ElementClassPtr& GetScrollBar();

 private:
  StringMap<ElementClassPtr> classes_;
};

}  // namespace tovimar::ruz::ui
