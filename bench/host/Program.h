#pragma once

namespace tovimar::bench {

/// Times the real program's start, and watches its window stand idle under Xvfb.
void MeasureProgram();

}  // namespace tovimar::bench
