#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::vudod::PreventIndulge {

/// The hook that shows a reminder's text. A launch profile whose client keeps a play-time clock of
/// its own reserves it, so that the child is not reminded twice, once by a clock that its sign-in
/// did not reset.
inline constexpr char kReminderHook[] = "PreventIndulge.Remind";

/// Starts the play-time clock, and turns its events into reminders to rest for as long as `owner`
/// lives.
void Init(Lifetime& owner);

}  // namespace tovimar::vudod::PreventIndulge
