#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

class Page;
class World;
struct PageParams;

/// Enters, runs and leaves worlds: `Use<Game>()`.
///
/// Entering fires the event "WorldLoaded", calls the mods' OnWorldLoad, starts the code blocks and
/// applies "OnWorldInitialRegionsLoaded". Leaving calls OnWillLeaveWorld, fires "WorldUnloaded" and
/// calls OnLeaveWorld.
class Game {
 public:
  static constexpr std::chrono::microseconds kFrameTime{33'333};

  Game();
  ~Game();

  /// Enters a world folder, archive or package once the present work has returned; of several
  /// requests the last holds. If it cannot be read, the person is told and stays where they are.
  void Start(const fs::Path& path);
  /// Leaves the open world, if there is one, without saving, and drops a waiting Start.
  void Exit();
  bool IsStarted() const { return world_ != nullptr; }

  /// Null while no world is open.
  const std::shared_ptr<World>& GetWorld() const { return world_; }
  /// Does nothing while no world is open.
  void ReplaceWorld(std::shared_ptr<World> world);

  /// Opens a page that Esc closes, and that closes when the world is left.
  std::shared_ptr<Page> ShowWorldPage(PageParams params);

  /// 30 times a second while a world is open, after the entities have moved.
  Signal<> frameMoved;
  /// With the reason that the person was given.
  Signal<const std::string&> loadFailed;

 private:
  void Load(const fs::Path& path);
  void Announce();
  void Leave();
  void FrameMove();

  std::shared_ptr<World> world_;
  bool leaving_ = false;
  Timer frames_;
  /// Ends when the world is left.
  Lifetime stay_;
  /// Ends when another world is asked for.
  Lifetime request_;
};

}  // namespace tovimar::host
