#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Measures each stay in a course world or a house world and, when the world is left, posts one
/// learning log of it: `Use<StudyStats>()`. Nothing is shown; a failed post is only logged.
class StudyStats {
 public:
  /// Listens to the worlds being loaded and left, and holds the program's end for the log of the
  /// world left on the way out; later calls do nothing.
  void StaticInit();
  void OnWorldLoaded();
  void OnWorldUnload();
  /// Calls `then` once every learning log posted so far has its answer, at once when none is out:
  /// what ends the account's tokens waits for it.
  void AfterPosted(std::function<void()> then);

  const Value& WorldId() const { return worldId_; }
  const std::string& EnterTime() const { return enterTime_; }

 private:
  void Post(std::string path, Record body, std::string done);

  Value worldId_;
  std::optional<std::int64_t> houseId_;
  std::string enterTime_;
  Lifetime connections_;
  bool connected_ = false;
  int posting_ = 0;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace tovimar::lumiko
