#pragma once

namespace tovimar::bench {

/// Draws, saves and loads a town of 100,000 blocks.
void MeasureDrawing();

}  // namespace tovimar::bench
