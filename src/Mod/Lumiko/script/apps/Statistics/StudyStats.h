#pragma once

#include <cstdint>
#include <optional>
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
  const std::string& EnterTime() const { return enterTime_; }

 private:
  Value worldId_;
  std::optional<std::int64_t> houseId_;
  std::string enterTime_;
  Lifetime connections_;
  bool connected_ = false;
};

}  // namespace tovimar::lumiko
