#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The teleport pop-up and the anti-jam pop-up over the HUD: `Use<MainPopup>()`. One is open at a
/// time; opening one closes the other.
class MainPopup {
 public:
  static constexpr char kTPpopupUrl[] = "Mod/Lumiko/cellar/GUI/MainPopup/TPpopup.html";
  static constexpr char kAntiJamUrl[] = "Mod/Lumiko/cellar/GUI/MainPopup/AntiJam.html";

  /// `pageName` "TPpopup" or "AntiJam"; any other opens nothing (the open one still closes).
  /// `name` and `id` are the teleport target's, cleared when not given. `travelled` runs when the
  /// teleport is confirmed, after its command.
  void ShowPage(std::string_view pageName, const Value& name = {}, const Value& id = {},
                std::function<void()> travelled = {});
  void ClosePage();
  /// The go-to confirmation for a world: the home part's own when it is loaded, else the
  /// teleport pop-up.
  void ShowToWhere(const std::string& title, std::int64_t worldId);

  const std::optional<std::string>& TP_Location() const { return tpLocation_; }
  std::optional<std::int64_t> LocationId() const { return locationId_; }

 private:
  void Travel();

  std::optional<AdaptWindow> popui_;
  std::optional<std::string> tpLocation_;
  std::optional<std::int64_t> locationId_;
  std::function<void()> travelled_;
};

/// Lifts the own player out of the blocks that hold it, through the host's own command.
void Unstick();

}  // namespace tovimar::lumiko
