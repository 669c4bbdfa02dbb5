#pragma once

namespace tovimar::lumiko::PreventIndulge {

/// Starts the play-time clock, whose stages become red notices on the tip line for 10 s. Once per
/// run, before any sign-in; the clock runs to the end of the process.
void Init();

}  // namespace tovimar::lumiko::PreventIndulge
