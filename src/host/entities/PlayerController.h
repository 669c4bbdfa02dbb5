#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace tovimar::host {

/// What belongs to the person at this machine, whichever entity they control:
/// `Use<PlayerController>()`.
class PlayerController {
 public:
  /// The model file that they chose, which lasts across runs. Absent forgets the choice.
  static std::optional<std::string> GetMainPlayerAssetName();
  static void SetMainPlayerAssetName(const std::optional<std::string>& file);
  /// The player's model file; outside a world, the one that it will have.
  static std::string GetMainAssetPath();
  /// Likewise the player's skin.
  static std::string GetSkinTexture();
  /// Dresses the player, now and in later worlds.
  static void SetAvatar(const std::string& file, const std::string& skin);

  /// Gives a world that was just loaded its player.
  void Spawn(const math::Vec3& position, double facing);
  /// Brings back a player who has fallen out of the world, and shows what is in their hand.
  void FrameMove() const;

  /// Both obey the switches below.
  void DoJump() const;
  void ToggleFly() const;

  bool canJump = true;
  /// Also allows flying.
  bool canJumpInAir = true;

 private:
  math::Vec3 spawn_{};
};

}  // namespace tovimar::host
