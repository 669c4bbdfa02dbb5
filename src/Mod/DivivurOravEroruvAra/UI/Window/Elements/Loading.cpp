/*
 * Draws a turning icon above a fixed caption, both placed from one pivot near the middle of the
 * content box. Each paint counts towards the next turn and asks for another paint, so the
 * animation keeps itself going once it is shown.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Loading.h"

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kIcon =
    "Texture/Caldra/Creator/wevora/ruz/dialog/loading_114X114_32bits.png;0 0 114 114";
constexpr std::string_view kCaption =
    "Texture/Caldra/Creator/wevora/ruz/dialog/zi_jiazaiz_181X23_32bits.png;0 0 181 23";

/// From the centre of the content box.
constexpr gui::Point kPivot{0, -50};
// From the pivot.
constexpr gui::Rect kIconRect{-57, -57, 114, 114};
constexpr gui::Rect kCaptionRect{-80.5, 77, 181, 23};

constexpr int kPaintsPerStep = 11;
constexpr int kDegreesPerStep = 45;
constexpr auto kFramePeriod = 16ms;

const BaseStyle& LoadingStyle() {
  static const BaseStyle style{StyleRecord::ParseString("width: 100%; height: 100%")};
  return style;
}

}  // namespace

Loading::Loading() : Element("Loading", &LoadingStyle()) {}

void Loading::RenderContent(gui::Painter& painter) {
  // The icon turns at every 11th paint. At 16 ms a paint that is 176 ms a step, and about 1.4 s
  // for the eight steps of a full turn.
  paints_ = (paints_ + 1) % kPaintsPerStep;
  if (paints_ == 0) angle_ = (angle_ + kDegreesPerStep) % 360;

  const auto saved = painter.Saved();
  painter.Translate(GetContentGeometry().Center() + kPivot);
  painter.SetPen(gui::kWhite);
  {
    // Undoes the rotation at the end of the block, while the shift to the pivot stays for the
    // caption.
    const auto upright = painter.Saved();
    painter.Rotate(angle_);
    painter.DrawTexture(kIconRect, kIcon);
  }
  painter.DrawTexture(kCaptionRect, kCaption);
  Use<gui::Screen>().InvalidateAfter(kFramePeriod);
}

}  // namespace tovimar::ruz::ui
