#pragma once

namespace tovimar::vudod::PreventIndulge {

/// Starts the play-time clock, and turns its events into reminders to rest.
void Init();

}  // namespace tovimar::vudod::PreventIndulge
