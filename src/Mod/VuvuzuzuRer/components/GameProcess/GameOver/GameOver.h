#pragma once

#include <optional>

namespace tovimar::explorer {

/// Shown when a world that is played from the explorer reports the player's death:
/// `Use<GameOver>()`.
class GameOver {
 public:
  static constexpr char kPageName[] = "Mod.VuvuzuzuRer.GameProcess.GameOver";

  /// Mode 1 says that the game is lost, any other that it is over. Without one, the last holds.
  void ShowPage(std::optional<int> mode = {});
  /// Gives the world back to the player.
  static void ClosePage();
  static void Replay();
  static void Goback();

 private:
  int mode_ = 1;
};

}  // namespace tovimar::explorer
