#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "engine/core/Value.h"
#include "engine/gui/Geometry.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::logitow {

/// The monitor's page: whether the toy is connected, its battery, and three entries (the lesson
/// world, more applications, customer support). Wide it fills the screen; narrow it is a small
/// window at the top right that the person may drag: `Use<BlueToothSearchPage>()`.
class BlueToothSearchPage {
 public:
  static constexpr char kWideName[] = "PC.BlueToothSearchPage_wide";
  static constexpr char kNarrowName[] = "PC.BlueToothSearchPage_narrow";
  static constexpr double kNarrowSize = 200;

  void OnShowPage();
  void OnClose();
  void ChangeNarrowWide();
  /// Always opens the page afresh.
  void RefreshOnLoadWorldFinshed();
  /// Shows the battery level, or that the toy is looked for.
  void SetBlueTips();
  void OnInit(bool isNarrow, std::shared_ptr<host::Page> opened);

  /// With no index the number of entries, else that entry.
  Value LessonWorldsDs(std::optional<std::size_t> index = std::nullopt) const;
  Value GetLessonByIndex(std::size_t index) const;
  std::string GetTootipByIndex(std::size_t index) const;
  void OnClickWorld(std::size_t index);
  /// A drag of the narrow window: where it was when the drag began, where it is now, and the end,
  /// which keeps the distance for the next narrow opening. The window reports each drag it makes.
  void OnDragBegin();
  void OnDragMove(gui::Point windowTopLeft);
  void OnDragEnd();

  /// Absent while no page is open.
  std::shared_ptr<host::Page> page;
  bool isNarrowMode = false;
  /// Offsets of the narrow window from the screen's top-right corner.
  double narrowX = -kNarrowSize;
  double narrowY = 0;

 private:
  void EnterLessonWorld();

  std::optional<gui::Point> dragBegin_;
  std::optional<gui::Point> dragLast_;
  Timer loading_;
};

}  // namespace tovimar::logitow
