#pragma once

#include <optional>

#include "engine/scene/Space.h"

/// The direction in which a bone or a repeater faces. scene::kSides is also the order in which
/// neighbours are searched: -x, +x, -z, +z, -y, +y.
namespace tovimar::kelvo::BlockDirection {

using scene::Side;

constexpr std::optional<Side> GetBlockSide(int blockData) {
  if (blockData < 0 || blockData >= std::ssize(scene::kSides)) return std::nullopt;
  return scene::kSides[blockData];
}

inline Side GetOpSide(Side side) {
  return scene::SideFacing(scene::AxisOf(side), !scene::IsPositive(side));
}

constexpr bool IsGroundSide(Side side) { return side != Side::Top && side != Side::Bottom; }

}  // namespace tovimar::kelvo::BlockDirection
