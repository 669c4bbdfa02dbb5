#pragma once

#include <string_view>

#include "engine/core/Value.h"

// Entering a live-lesson room by its six-digit match code.
namespace tovimar::lumiko::LiveLessonEntrance {

/// The world of the trial class, where an unknown code leads.
inline constexpr int kTrialWorld = 52011;
/// How long a kicked-out user is kept out of that room.
inline constexpr std::int64_t kKickOutSeconds = 300;

/// Staff, and every call without a limit, enter at once; others only while the room has space.
void EnterRoomAudition(std::string_view matchCode, const Value& limit);
/// One entry at a time.
void EnterRoom(std::string_view code);

}  // namespace tovimar::lumiko::LiveLessonEntrance
