#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/gui/QrCode.h"

namespace tovimar::ruz::ui {

/// Its `url` attribute as a QR code in the text colour, as wide as the content box. The light
/// margin that a reader needs is left to padding and background.
class QRCode final : public Element {
 public:
  QRCode();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  /// A text that cannot be encoded leaves the last code in place.
  void GenerateQRCode(const std::optional<std::string>& text);

  void RenderContent(gui::Painter& painter) override;

 private:
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

  std::optional<gui::QrCode> code_;
};

}  // namespace tovimar::ruz::ui
