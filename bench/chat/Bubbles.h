#pragma once

namespace tovimar::bench {

/// Redraws the full chat window with a full log, in the current runtime.
void MeasureBubbles();

}  // namespace tovimar::bench
