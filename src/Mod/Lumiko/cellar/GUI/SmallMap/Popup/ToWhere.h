#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The teleport popup: names a destination and takes the player there on confirmation. The
/// small map and the HUD's task list open it: `Use<ToWhere>()`.
class ToWhere {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/SmallMap/Popup/ToWhere.html";

  void ShowPage(const Value& name, const Value& id);
  /// Closes the popup and goes: the own home through the home manager, any other world through
  /// the course entry. Nothing without a destination.
  void Confirm();

  std::string ToWhereName;
  std::optional<std::int64_t> ToWhereId;
  AdaptWindow popui;
};

}  // namespace tovimar::lumiko
