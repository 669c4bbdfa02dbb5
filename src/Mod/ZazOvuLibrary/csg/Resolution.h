#pragma once

namespace tovimar::cad {

// A resolution is a number of segments for a full turn, or of steps.
inline constexpr int kDefaultResolution2D = 32;
inline constexpr int kDefaultResolution3D = 12;
/// What spheres, offsets and curves make of any lower one.
inline constexpr int kLeastResolution = 4;

}  // namespace tovimar::cad
