#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/gui/Geometry.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The own home's quick-select bar of nine slots along the bottom, shown in edit mode in place of
/// the host's: `Use<LumikoQuickSelectBar>()`. Once open it follows the game mode. A press of a slot
/// puts it into the hand, which matters most on a phone without number keys, and the bar marks the
/// slot in the hand however it was chosen.
class LumikoQuickSelectBar {
 public:
  static constexpr char kImagePath[] = "lumiko/image/textures/bag/bag.png";
  static constexpr int static_view_len = 9;

  /// Listens to the game mode and the hand's slot; later calls do nothing.
  void OnInit();
  /// Closes an open bar, and opens it again unless `bShow` is false.
  void ShowPage(bool bShow = true);
  /// Steps aside while the page is open, a page that lies where the bar does, and comes back then
  /// if it is still wanted while building.
  void YieldTo(host::Page& page);
  /// Fills the open bar again after `nDelayTime` seconds.
  void Refresh(std::optional<double> nDelayTime = std::nullopt) const;
  void OnGameModeChanged();
  void OnHandToolIndexChanged() {}

  /// The image string of sprite 1 to 12, given as a number or its text; empty for another.
  static std::string GetIconUrl(const Value& index);
  /// The inline style of a control of the bar's page; empty for a name it does not style.
  static std::string GetHTMLDivStyle(std::string_view divName);

  bool IsOpen() const { return ui_.GetPage() != nullptr; }

 private:
  AdaptWindow ui_;
  /// Where the open bar lies on the design canvas, and the factor by which it is drawn there.
  struct Placement {
    gui::Rect rect;
    double scale = 1;
  };

  static Placement PlaceBar();

  /// Puts slot 1 to 9 into the hand.
  void ChooseSlot(const Value& index);
  /// Marks the slot in the hand again once the hand has another.
  void FollowHand();

  Placement placement_;
  /// The slot that the open bar marks as the hand's, and the watch that keeps it so.
  std::size_t markedHand_ = 0;
  Timer handWatch_;
  bool wanted_ = false;
  int yielding_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Lifetime listening_;
  bool listened_ = false;
};

/// The home's building bag; it opens no page yet.
class LumikoHomeBag {
 public:
  static constexpr std::string_view kImagePath = LumikoQuickSelectBar::kImagePath;

  void OnInit() {}
  /// The centred full-screen window that the bag would take.
  ShowRecord ShowPage() const;
};

}  // namespace tovimar::lumiko
