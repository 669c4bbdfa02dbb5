#pragma once

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"

namespace tovimar::ruz::ui {

/// Shows what was written between its component's tags under its `name`, or without a name.
/// A slot that has no content makes no element.
class Slot final : public Component {
 public:
  Slot() : Component("Slot") {}

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  const std::string& GetSourceName() const override { return sourceName_; }

 private:
  static Component* FindOwner(const Element* parent);

  std::string slotName_;
  std::string sourceName_;
  /// Only ever compared.
  const Component* owner_ = nullptr;
};

}  // namespace tovimar::ruz::ui
