#pragma once

#include "Mod/KelvoExporter/Model/Skeleton.h"

namespace tovimar::kelvo {

/// Binds every block that is connected to a bone to exactly one, and colours the bone blocks. A
/// bone first claims the blocks of its own colour, parents before children; then whatever else it
/// reaches; the rest follow a neighbour.
void CalculateBoneWeights(NodeGrid& grid, const Skeleton& skeleton);

}  // namespace tovimar::kelvo
