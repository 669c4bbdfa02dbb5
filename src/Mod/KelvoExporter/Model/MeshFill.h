#pragma once

#include <span>

#include "Mod/KelvoExporter/Model/Rectangle.h"
#include "Mod/KelvoExporter/Model/Skeleton.h"

namespace tovimar::kelvo {

/// A white picture, for faces whose look is all in their vertex colours.
inline constexpr char kPlainTexture[] = "Texture/blocks/snow.png";

/// With textures, each type of block gets a render pass of its own.
common::KelvoMesh FillVerticesAndIndices(std::span<const Rectangle> rectangles,
                                         const Skeleton& skeleton, bool useTextures);

}  // namespace tovimar::kelvo
