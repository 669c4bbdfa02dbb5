#pragma once

namespace tovimar::app {

/// Obeys the lines of a file descriptor until it ends or the runtime is asked to exit, running the
/// main state meanwhile. Answers go to standard output and failures to standard error. False when
/// any line failed.
bool RunConsole(int input);

}  // namespace tovimar::app
