#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The house world being entered; the home manager sets it before loading one and clears it when a
/// world is left while none is being loaded.
struct LoadedHouse {
  /// 0 when no house id is known.
  std::int64_t id = 0;
};

/// The education client's runtime record, which its modules share for the run:
/// `Use<SystemLumiko>()`. A member that nobody has set reads as false or absent.
struct SystemLumiko {
  /// Unset acts as true.
  std::optional<bool> isRUZConnecting;
  bool RUZConnected = false;
  bool isHome = false;
  bool isLoadingHome = false;
  bool isUserHome = false;
  bool isLoadingUserHome = false;
  bool isLiveLesson = false;
  bool isLoadingLiveLesson = false;
  bool hideMainUI = false;
  /// The course world record; nil when none. It belongs to the world it was made for: leaving a
  /// world clears it, unless that record's own world is what is being entered.
  Value Coursewares;
  /// From the course entry until its world has loaded (or failed to).
  bool isLoadingCourse = false;
  /// The live-lesson room last entered, from the class-room entry answer (`id`, `match_code`,
  /// ...); nil before the first, and kept after the lesson.
  Value LiveLessonData;
  std::optional<LoadedHouse> loadedHouse;
  /// The scene of the last click-statistics event of track type 3, for the next parent-binding QR
  /// code; nil when none.
  Value WechatSceneId;

  /// While the user's own home is loaded or loading.
  bool IsMyHome() const { return isHome || isLoadingHome; }
  /// While another user's home is loaded or loading.
  bool IsUserHome() const { return isUserHome || isLoadingUserHome; }
};

}  // namespace tovimar::lumiko
