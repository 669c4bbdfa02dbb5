#pragma once

#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Measures each stay in a course world or a house world and, when the world is left, posts one
/// learning log of it: `Use<StudyStats>()`. Nothing is shown; a failed post is only logged.
class StudyStats {
 public:
  /// Listens to the worlds being loaded and left; later calls do nothing.
  void StaticInit();
  void OnWorldLoaded();
  void OnWorldUnload();

  const Value& WorldId() const { return worldId_; }
  const Value& HouseId() const { return houseId_; }
  const std::string& EnterTime() const { return enterTime_; }
  const std::string& LeaveTime() const { return leaveTime_; }

 private:
  Value worldId_;
  Value houseId_;
  std::string enterTime_;
  std::string leaveTime_;
  Lifetime connections_;
  bool connected_ = false;
};

}  // namespace tovimar::lumiko
