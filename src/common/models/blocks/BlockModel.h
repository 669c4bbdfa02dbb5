#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/scene/Space.h"

/// The unit cube of which block models are made, from (0, 0, 0) to (1, 1, 1).
namespace tovimar::common::BlockModel {

using scene::Cell;

/// Front is -z and left is -x.
enum Face : std::uint8_t { kTop, kFront, kBottom, kLeft, kRight, kBack };

inline constexpr std::array kFaces = {kTop, kFront, kBottom, kLeft, kRight, kBack};

/// By face; also the step to the neighbour that covers it.
inline constexpr std::array<Cell, 6> kNormals = {
    {{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};

/// By face, counter-clockwise seen from outside.
inline constexpr std::array<std::array<Cell, 4>, 6> kCorners = {{
    {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
    {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
    {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
}};

/// The corners of a face's two triangles.
inline constexpr std::array<std::size_t, 6> kTriangleCorners = {0, 1, 2, 0, 2, 3};

/// `texFaceNum` is the number of different faces that the texture holds: 3, 4, 6, or else one.
math::Vec2 TextureCoordinate(int texFaceNum, Face face, std::size_t corner);

/// The neighbours across edges and corners. Bit i of a block's occlusion flags says that there is a
/// block at entry i.
inline constexpr std::array<Cell, 20> kOccluders = {{
    {0, 1, -1}, {-1, 1, 0},  {1, 1, 0},   {0, 1, 1},   {-1, 0, -1}, {-1, 0, 1},   {1, 0, -1},
    {1, 0, 1},  {0, -1, -1}, {-1, -1, 0}, {1, -1, 0},  {0, -1, 1},  {1, 1, 1},    {1, 1, -1},
    {1, -1, 1}, {1, -1, -1}, {-1, 1, 1},  {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1},
}};

/// The flags of the three neighbours that lie before the face and touch the corner.
std::uint32_t AmbientMask(Face face, std::size_t corner);
/// How much darker the corner is, out of 255.
int CalculateCubeVertexAOShadowLevel(Face face, std::size_t corner, std::uint32_t aoFlags);

}  // namespace tovimar::common::BlockModel
