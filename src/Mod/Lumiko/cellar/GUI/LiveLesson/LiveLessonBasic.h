#pragma once

#include <string_view>

#include "engine/core/Value.h"

/// The live classroom as the rest of the client asks it: whether a lesson runs, the room last
/// entered and the classroom commands that go to the whole room. Only what other parts call of it
/// is here so far.
namespace tovimar::lumiko::LiveLessonBasic {

/// While a live-lesson room world is loaded.
bool IsInLiveLesson();
/// The room last entered (`id`, `match_code`, ...), kept after the lesson; an empty record before.
Value GetWorldInfo();
/// "movegroup" with {`position`, `group`}: "/ruz cmd liveLesson movegroup", which moves a group of
/// the room; `position` must be three numbers joined by commas, each maybe after "~", and `group`
/// a number when given. Any other command, or other values, runs nothing. Whether it ran.
bool RunRUZCommand(std::string_view commandName, const Value& params);

}  // namespace tovimar::lumiko::LiveLessonBasic
