#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

// What the renderer's two stages exchange. Screen coordinates count samples, not pixels.

namespace tovimar::scene {

/// Along each side of a pixel.
inline constexpr int kSamples = 2;

/// A quantity that is linear over the screen.
struct Gradient {
  float perX = 0;
  float perY = 0;
  float atOrigin = 0;

  float At(float x, float y) const { return perX * x + (perY * y + atOrigin); }
};

/// What colours a polygon.
struct Surface {
  static constexpr std::int8_t kNoAxis = -1;

  Gradient inverseDepth;
  /// Already lit.
  Rgb colour = 0;
  /// For a voxel face: its axis, VoxelFace::openness, and its first corner along the two following
  /// axes, measured from the eye.
  std::int8_t axis = kNoAxis;
  std::uint8_t openness = 0;
  float u = 0;
  float v = 0;
  /// For a tint.
  float opacity = 1;
};

/// A convex polygon on the screen.
struct Polygon {
  struct Point {
    float x;
    float y;
  };

  /// A quadrilateral gains a corner when the near plane cuts it.
  std::array<Point, 5> points;
  int count = 0;
  int firstRow = 0;
  int endRow = 0;
  int firstColumn = 0;
  int endColumn = 0;
  /// The inverse depth of its nearest corner.
  float closeness = 0;
  Surface surface;
};

struct DrawList {
  /// The x, y and z of the ray through a sample, scaled to a depth of 1.
  std::array<Gradient, 3> rays;
  /// Roughly from near to far.
  std::vector<Polygon> solids;
  std::vector<Polygon> tints;
};

/// Replaces `list` by what the camera sees of a scene.
void BuildDrawList(const Scene& scene, const Camera& camera, Viewport samples, DrawList& list);

}  // namespace tovimar::scene
