/*
 * Turns a `ShowRecord` into the host's page parameters and keeps only a weak handle on the page
 * that results. Opening settles the anchor, the layer and whether the screen below is dimmed,
 * while the scaling goes along as a function for the host to apply. The handle's other methods
 * first lock the weak pointer, so they tolerate a window that has already gone.
 */
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

#include "engine/core/Log.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

// Both bounds are exclusive: a 1440 by 960 parent, with an aspect of exactly 1.5, scales each axis
// on its own.
constexpr double kBandLow = 1.3;
constexpr double kBandHigh = 1.5;

/// A page that the others wait for: one that takes the presses over the whole canvas (a backdrop
/// under a dialog, or a page of its own), or a pop-up in its middle. It dims and holds all that
/// lies below it, whatever it is, so that nothing there looks as if it answered.
bool IsDialog(const ShowRecord& record, std::string_view alignment) {
  if (record.click_through || record.backdrop) return false;
  // With "_fi" the rectangle holds margins, so its width and height say nothing about coverage and
  // the alignment alone decides.
  const bool whole = alignment == "_fi" ||
                     (record.width >= kDesignSize.width && record.height >= kDesignSize.height);
  // Both sides must be smaller than the canvas: a centred strip 1920 wide and 200 high is neither
  // whole nor a pop-up, and dims nothing.
  const bool popUp =
      alignment == "_ct" && record.width < kDesignSize.width && record.height < kDesignSize.height;
  return whole || popUp;
}

// The second key counts only when the first is nil; a first value that does not convert to a
// number gives 0 rather than falling back.
double Number(const Value& record, std::string_view first, std::string_view second) {
  const Value& given = record[first].IsNil() ? record[second] : record[first];
  return given.ToNumber().value_or(0);
}

}  // namespace

// `enableEscKey`, `rootParent` and `backdrop` are not read from the record and stay false; without
// an integer `zorder` the default of 1 stands.
ShowRecord ShowRecord::FromRecord(const Value& record) {
  ShowRecord show{.url = record["url"].TextOr(),
                  .alignment = record["alignment"].ToText(),
                  .left = Number(record, "x", "left"),
                  .top = Number(record, "y", "top"),
                  .width = Number(record, "width", "width"),
                  .height = Number(record, "height", "height"),
                  .allowDrag = record["allowDrag"].IsTruthy(),
                  .click_through = record["click_through"].IsTruthy(),
                  .name = record["name"].TextOr()};
  if (const auto zorder = record["zorder"].ToInteger()) show.zorder = static_cast<int>(*zorder);
  return show;
}

gui::Size DesignScale(gui::Size parent) {
  // Keeps the aspect below from dividing by zero while the parent has no size.
  if (parent.width <= 0 || parent.height <= 0) return {1, 1};
  const double widthScale = parent.width < kDesignSize.width ? parent.width / kDesignSize.width : 1;
  double heightScale = 1;
  if (parent.height < kDesignSize.height) {
    const double aspect = parent.width / parent.height;
    // A 1024 by 768 parent has an aspect of about 1.33, so both factors are 0.533; on its own the
    // height would give 0.711 and stretch the page upright.
    heightScale =
        aspect > kBandLow && aspect < kBandHigh ? widthScale : parent.height / kDesignSize.height;
  }
  return {widthScale, heightScale};
}

AdaptWindow AdaptWindow::QuickWindow(const ShowRecord& record) {
  const std::string alignment = record.alignment.value_or("_lt");
  const auto anchor = gui::ParseAnchor(alignment);
  // An unknown alignment is only logged: the page still opens, anchored at the top left.
  if (!anchor) log::Warn("AdaptWindow", "{} has the unknown alignment {}", record.url, alignment);
  log::Debug("AdaptWindow", "width:  {}  height:  {}", record.width, record.height);
  return AdaptWindow(host::ShowPage({
      .url = record.url,
      .name = record.name,
      .align = anchor.value_or(gui::Anchor::LeftTop),
      .rect = {record.left, record.top, record.width, record.height},
      .zOrder = record.zorder + (record.rootParent ? kRootLayer : 0),
      .allowDrag = record.allowDrag,
      .clickThrough = record.click_through,
      .shade = IsDialog(record, alignment) ? std::optional(kDialogShade) : std::nullopt,
      .enableEscKey = record.enableEscKey,
      .ifOpen = host::IfOpen::OpenBeside,
      .designSize = kDesignSize,
      .scaling = DesignScale,
  }));
}

void AdaptWindow::CloseWindow() const {
  if (const auto page = page_.lock()) page->CloseWindow();
}

void AdaptWindow::CloseAndOpenInItsPlace(const std::function<void()>& open) const {
  const auto page = page_.lock();
  // Read before the close, while the page can still be asked. If the window has already gone, the
  // floor is 0 and `open` runs all the same.
  const int floor = page ? page->Params().zOrder : 0;
  CloseWindow();
  Use<host::PageManager>().OpenAbove(floor, open);
}

void AdaptWindow::Refresh(Duration delay) const {
  if (const auto page = page_.lock()) page->Refresh(delay);
}

// A page may outlive its window while someone else holds the pointer, so a successful lock alone
// does not prove that it is open.
bool AdaptWindow::IsVisible() const {
  const auto page = page_.lock();
  return page && page->IsOpen();
}

}  // namespace tovimar::lumiko
