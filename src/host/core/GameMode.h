#pragma once

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace tovimar::host {

/// Whether the world is being built or played. Modes are names, since filters and commands carry
/// them.
class GameMode {
 public:
  static constexpr std::string_view kEditor = "editor";
  static constexpr std::string_view kGame = "game";

  const std::string& GetMode() const { return mode_; }
  bool IsEditor() const { return mode_ == kEditor; }
  /// Applies the filter "set_mode" while the old mode still holds.
  void SetMode(std::string_view mode);

  Signal<> changed;

 private:
  std::string mode_{kEditor};
};

}  // namespace tovimar::host
