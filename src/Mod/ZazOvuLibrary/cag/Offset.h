#pragma once

#include "Mod/ZazOvuLibrary/cag/CAG.h"

// Grows and shrinks areas. Each costs about two booleans for every side.

namespace tovimar::cad {

inline constexpr int kDefaultOffsetResolution = 8;

/// Everything within `radius` of the sides, which need not form closed outlines.
CAG ExpandedShell(const CAG& area, double radius, int resolution = kDefaultOffsetResolution);
CAG Expand(const CAG& area, double radius, int resolution = kDefaultOffsetResolution);
CAG Contract(const CAG& area, double radius, int resolution = kDefaultOffsetResolution);

}  // namespace tovimar::cad
