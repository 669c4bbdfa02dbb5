/*
 * Gives the corners of a cube's faces their texture coordinates and their ambient shadow. Texture
 * coordinates come from a table of tiles, chosen by how many faces the texture holds. The shadow
 * counts the blocks that crowd a corner, using masks worked out at compile time from the tables of
 * normals, corners and occluders, so a change to one of those tables changes the masks too.
 */
#include "common/models/blocks/BlockModel.h"

#include <bit>

namespace tovimar::common::BlockModel {
namespace {

constexpr int kShadowPerNeighbour = 45;

/// A part of a texture, by the coordinates of a face's corners 0 and 2.
struct Tile {
  double u0, v0, u2, v2;
};

using Layout = std::array<Tile, 6>;

constexpr Tile kWhole{0, 1, 1, 0};
constexpr Tile kUpperLeft{0, 0.5, 0.5, 0};
constexpr Tile kUpperRight{0.5, 0.5, 1, 0};
constexpr Tile kLowerLeft{0, 1, 0.5, 0.5};
constexpr Tile kLowerRight{0.5, 1, 1, 0.5};

constexpr Layout kThreeSided = {kUpperLeft, kLowerLeft, kUpperRight,
                                kLowerLeft, kLowerLeft, kLowerLeft};
constexpr Layout kFourSided = {kUpperLeft,  kLowerLeft,  kUpperRight,
                               kLowerRight, kLowerRight, kLowerLeft};
constexpr Layout kSixSided = {{{0.5, 1, 0.625, 0},
                               {0.5, 1, 0.375, 0},
                               {0.625, 0, 0.75, 1},
                               {0.125, 1, 0, 0},
                               {0.375, 1, 0.25, 0},
                               {0.25, 1, 0.125, 0}}};

// The neighbour must lie in the layer before the face, which the dot product tests, and on each
// axis be level with the block or on the corner's side. For corner 0 of the top face, (0, 1, 0),
// that leaves (0, 1, -1), (-1, 1, 0) and (-1, 1, -1), which are bits 0, 1 and 17.
constexpr bool Shades(Cell neighbour, Cell normal, Cell corner) {
  const auto touches = [](int offset, int at) { return offset == 0 || offset == 2 * at - 1; };
  return neighbour.x * normal.x + neighbour.y * normal.y + neighbour.z * normal.z == 1 &&
         touches(neighbour.x, corner.x) && touches(neighbour.y, corner.y) &&
         touches(neighbour.z, corner.z);
}

constexpr auto kCubeAmbientMaskMap = [] {
  std::array<std::array<std::uint32_t, 4>, 6> masks{};
  for (const Face face : kFaces) {
    for (std::size_t corner = 0; corner < 4; ++corner) {
      for (std::size_t bit = 0; bit < kOccluders.size(); ++bit) {
        if (Shades(kOccluders[bit], kNormals[face], kCorners[face][corner])) {
          masks[face][corner] |= 1U << bit;
        }
      }
    }
  }
  return masks;
}();

}  // namespace

math::Vec2 TextureCoordinate(int texFaceNum, Face face, std::size_t corner) {
  const Tile tile = texFaceNum == 3   ? kThreeSided[face]
                    : texFaceNum == 4 ? kFourSided[face]
                    : texFaceNum == 6 ? kSixSided[face]
                                      : kWhole;
  // Corners 0 and 1 share u0, and corners 0 and 3 share v0, so corner 1 is at (u0, v2).
  return {corner < 2 ? tile.u0 : tile.u2, corner == 0 || corner == 3 ? tile.v0 : tile.v2};
}

std::uint32_t AmbientMask(Face face, std::size_t corner) {
  return kCubeAmbientMaskMap[face][corner];
}

int CalculateCubeVertexAOShadowLevel(Face face, std::size_t corner, std::uint32_t aoFlags) {
  // A mask has three bits, so the level is at most 135.
  return kShadowPerNeighbour * std::popcount(aoFlags & AmbientMask(face, corner));
}

}  // namespace tovimar::common::BlockModel
