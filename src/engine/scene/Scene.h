#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Matrix.h"
#include "engine/scene/Mesh.h"

namespace tovimar::scene {

class VoxelSurface;

/// A mesh at a place.
struct Model {
  std::shared_ptr<const Mesh> mesh;
  math::Matrix4 transform;
};

/// A flat, convex patch of see-through colour: a highlight or a shadow. Solid things hide it.
struct Tint {
  /// Anticlockwise when seen from the front; the back is not drawn.
  std::array<Vec3, 4> corners;
  Rgb colour = 0;
  float opacity = 0.5;

  bool operator==(const Tint&) const = default;
};

/// What is behind everything. Things fade into the horizon's colour at the view distance.
struct Sky {
  Rgb zenith = 0x4A90E2;
  Rgb horizon = 0xD6E9F8;
};

/// Everything that one picture shows.
struct Scene {
  /// Not owned; null for a scene of models alone.
  VoxelSurface* voxels = nullptr;
  std::vector<Model> models;
  std::vector<Tint> tints;
  /// Without one, the picture is transparent where nothing is drawn.
  std::optional<Sky> sky;
  double viewDistance = 128;

  void AddTintedFace(const Box& box, Side side, Rgb colour, float opacity);
  void AddTintedBox(const Box& box, Rgb colour, float opacity);
  /// Draws the edges of a box as strips that are `width` wide.
  void AddOutline(const Box& box, double width, Rgb colour, float opacity);
};

}  // namespace tovimar::scene
