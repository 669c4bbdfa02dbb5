#pragma once

#include <span>
#include <vector>

#include "Mod/ModelVoxelizer/bmax/Polygon.h"
#include "common/models/blocks/BlockFile.h"
#include "engine/core/Callback.h"

namespace tovimar::voxelizer::ModelVoxelizer {

/// The most cells along the longest side.
inline constexpr int kMaxNum = 256;

/// One colour block for each cell that a polygon touches, in the colour of the first to do so; the
/// inside stays empty. The longest side of `aabb` is cut into `blockLength` cells, and its far end
/// usually fills one more. `onProgress` gets each further whole percent.
std::vector<common::BlockRow> BuildBMaxModelBlocks(std::span<const Polygon> polygons,
                                                   const math::Box& aabb, int blockLength = kMaxNum,
                                                   const Callback<int>& onProgress = {});

}  // namespace tovimar::voxelizer::ModelVoxelizer
