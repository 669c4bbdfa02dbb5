#pragma once

#include <optional>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "engine/gui/Geometry.h"
#include "host/ui/WindowFrame.h"

namespace tovimar::app {

/// `<frame>`, the window of a page. With a `mode` it offers the filter "CaldraWindow.CustomStyle"
/// its attributes, its place and its style; a mod that draws frames of that mode leaves the parts
/// on the canvas it is given, and the frame shows them in place of the theme's look.
class PageFrame : public ruz::ui::Component {
 public:
  PageFrame();

 protected:
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;
  void OnAfterUpdateLayout() override;

 private:
  void AskForCustomStyle();
  /// Without a given height, the frame shrinks to what its children use.
  void FitHeight();

  std::optional<gui::Rect> askedFor_;
  std::optional<host::FrameDrawing> drawing_;
};

}  // namespace tovimar::app
