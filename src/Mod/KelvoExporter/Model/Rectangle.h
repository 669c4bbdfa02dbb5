#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Mod/KelvoExporter/Model/NodeGrid.h"

namespace tovimar::kelvo {

/// One or more block faces in a plane, of one colour and one bone.
struct Rectangle {
  struct Corner {
    math::Vec3 position{};
    math::Vec2 uv{};
    /// Darkened by the blocks around it.
    Argb color = 0;
  };

  std::array<Corner, 4> corners;
  math::Vec3 normal{};
  std::optional<int> boneIndex;
  int templateId = 0;
};

/// The visible faces, each a rectangle of its own, centred on x and z and scaled.
std::vector<Rectangle> ListBlockFaces(const NodeGrid& grid, double scale);
/// The same surface, with the faces grown greedily into larger rectangles.
std::vector<Rectangle> MergeCoplanerBlockFace(const NodeGrid& grid, double scale);

}  // namespace tovimar::kelvo
