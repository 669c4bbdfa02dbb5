#pragma once

#include "host/items/GameTask.h"
#include "host/view/SceneContext.h"

namespace tovimar::explorer {

/// Holds the world still behind the game-over page: while it runs, the scene ignores all input.
class ExplorerTask : public host::GameTask {
 public:
  void Run() override {
    LoadSceneContext();
    GameTask::Run();
  }

  /// False while it has no scene context.
  bool EnableAutoCamera(bool enable) {
    if (GetSceneContext()) GetSceneContext()->EnableAutoCamera(enable);
    return GetSceneContext() != nullptr;
  }
};

}  // namespace tovimar::explorer
