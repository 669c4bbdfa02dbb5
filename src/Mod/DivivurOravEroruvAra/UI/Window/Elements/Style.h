#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Hidden.h"

namespace tovimar::ruz::ui::elements {

/// Adds its text to the sheets of the whole window, and shows nothing.
class Style final : public Hidden {
 public:
  Style() : Hidden("Style") {}

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  /// Takes the sheet away again.
  void Destroy();

 private:
  std::shared_ptr<StyleSheet> addedSheet_;
};

}  // namespace tovimar::ruz::ui::elements
