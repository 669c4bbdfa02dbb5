#pragma once

#include <optional>

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad {

struct Decomposition {
  Vec3 translation;
  /// Lengths, so never negative: a mirror is not told apart, and its rotation is no true one.
  Vec3 scaling;
  Quaternion rotation;
};

Decomposition Decompose(const Matrix4& matrix);

/// Whether a transform keeps areas on the ground: exactly no height, tilt or change of thickness.
bool KeepsGroundPlane(const Matrix4& matrix);

struct ShapeCombination {
  /// Whether the two areas have exactly the same height, tilt and thickness.
  bool sameIn2D = false;
  /// What carries the ground to their common plane, unless that is the ground.
  std::optional<Matrix4> newTransform;
  /// What is left to apply to each area before they are combined.
  Matrix4 newCur;
  Matrix4 newPre;
};

ShapeCombination CanCombineToShape(const Matrix4& cur, const Matrix4& pre);

}  // namespace tovimar::cad
