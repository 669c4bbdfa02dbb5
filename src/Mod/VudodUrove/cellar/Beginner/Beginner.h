#pragma once

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// Offers a signed-in user, once in a run, the teaching world or else the campus:
/// `Use<Beginner>()`.
class Beginner {
 public:
  /// Call it once the store describes the entered world.
  void OnWorldLoad();
  static void Show(Callback<> onDeclined = {});

  /// 0 where the platform has no such world, and then it is not offered.
  static ProjectId GetBeginnerWorldId();
  static ProjectId GetGuideWorldId();
  static bool InGuideWorld(ProjectId projectId);

 private:
  bool inited_ = false;
  Timer offer_;
};

}  // namespace tovimar::vudod
