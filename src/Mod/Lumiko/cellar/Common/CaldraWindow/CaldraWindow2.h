#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/gui/Geometry.h"

namespace tovimar::lumiko {

/// What the tag and its style give a "kx:caldra_window2"; absent ones take the element's defaults.
struct Window2Attributes {
  std::optional<double> styleWidth;
  std::optional<double> styleHeight;
  std::optional<std::string> styleBackground;
  double paddingLeft = 0;
  std::optional<std::string> background;
  std::optional<double> titleWidth;
  std::optional<double> titleHeight;
  std::optional<double> closeWidth;
  std::optional<double> closeHeight;
};

/// Where the parts of a "kx:caldra_window2" lie, in the element's own coordinates: the title
/// plate reaches above the element's top, and the children start below the title height.
struct Window2Geometry {
  double width = 0;
  double height = 0;
  std::string background;
  gui::Rect titlePlate;
  gui::Rect closeButton;
  gui::Point contentOrigin;
};

/// The element's defaults, as its class declares them.
struct Window2Defaults {
  static constexpr char kBackground[] = "lumiko/image/textures/common_32bits.png#99 275 1158 588";
  static constexpr double kWidth = 1158;
  static constexpr double kHeight = 588;
  static constexpr double kCloseBtnWidth = 64;
  static constexpr double kCloseBtnHeight = 74;
  static constexpr char kCloseBtnBackground[] =
      "lumiko/image/textures/common_32bits.png#110 73 68 78";
  static constexpr double kTitleWidth = 434;
  static constexpr double kTitleHeight = 115;
  static constexpr char kTitleBackground[] =
      "lumiko/image/textures/common_32bits.png#1265 363 434 115";
};

Window2Geometry LayOutWindow2(const Window2Attributes& given);

/// The education client's own window element, "kx:caldra_window2": a background, a centred title
/// plate and a close button that closes the page's window; its children lie below the title. The
/// look is its component file; where the parts go is LayOutWindow2.
class CaldraWindow2 : public ruz::ui::Component {
 public:
  static constexpr char kTagName[] = "kx:caldra_window2";

  CaldraWindow2();

  /// Gives the tag its meaning in every window of the current state, until `lifetime` ends.
  static void Register(Lifetime& lifetime);

 protected:
  void OnBeforeCompile() override;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

 private:
  Window2Attributes ReadAttributes() const;
  void Place();
};

}  // namespace tovimar::lumiko
