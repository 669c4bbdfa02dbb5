#pragma once

#include <array>
#include <span>

#include "Mod/KelvoExporter/Model/Skeleton.h"

namespace tovimar::kelvo {

/// The distances from which the full model and its reduced levels are shown.
inline constexpr std::array kLodIndexToMeter = {5, 15, 30, 100};

/// The most rectangles that each reduced level of a model with that many may have.
std::span<const std::size_t> GetLodTable(std::size_t faceCount);

/// Halves the resolution. A group of 2 x 2 x 2 cells that is at least half full becomes one node,
/// of its commonest colour and bone; of equal counts the first seen wins.
NodeGrid PerformLod(const NodeGrid& grid, const Skeleton& skeleton);

}  // namespace tovimar::kelvo
