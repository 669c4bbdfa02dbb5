/*
 * Turns the visible faces of a grid into rectangles, one for each face or merged over neighbours
 * of equal colour and bone. Tessellation first notes for each node which faces can be seen and
 * which neighbours shade it. TakeRectangles then uses up those faces, growing each rectangle edge
 * by edge when merging, and MakeRectangle computes the final corners. The faces are spent by this,
 * so a Tessellation serves for one call.
 */
#include "Mod/KelvoExporter/Model/Rectangle.h"

#include <bitset>

#include "common/models/blocks/BlockModel.h"

namespace tovimar::kelvo {
namespace {

namespace cube = common::BlockModel;

Argb Darken(Argb color, int level) {
  // A level of 0 changes nothing and 255 gives black; a channel of 200 at level 51 becomes 200 *
  // 204 / 255 = 160.
  const auto channel = [&](int shift) { return (color >> shift & 0xff) * (255 - level) / 255; };
  return common::PackOpaque(channel(16), channel(8), channel(0));
}

class Tessellation {
 public:
  Tessellation(const NodeGrid& grid, double scale) : grid_(grid), scale_(scale) {
    cubes_.reserve(grid.Nodes().size());
    // One cube for each node in the same order, as CubeOf uses the node's number as the index.
    for (const BMaxNode& node : grid.Nodes()) cubes_.push_back(TessellateBlock(node));
  }

  std::vector<Rectangle> TakeRectangles(bool merge) {
    std::vector<Rectangle> rectangles;
    for (const BMaxNode& node : grid_.Nodes()) {
      for (const cube::Face face : cube::kFaces) {
        if (!CubeOf(node).unused[face]) continue;
        CubeOf(node).unused[face] = false;
        Corners corners{node.pos, node.pos, node.pos, node.pos};
        for (std::size_t edge = 0; merge && edge < corners.size();) {
          // The same edge is tried again until it cannot move, then the next. A flat top of 3 x 2
          // equal blocks thus gives one rectangle, not six.
          if (!FindNeighbourFace(corners, edge, node, face)) ++edge;
        }
        rectangles.push_back(MakeRectangle(corners, node, face));
      }
    }
    return rectangles;
  }

 private:
  struct Cube {
    /// The faces that are visible and in no rectangle yet.
    std::bitset<cube::kFaces.size()> unused;
    std::uint32_t aoFlags = 0;
  };
  /// The blocks at a rectangle's corners.
  using Corners = std::array<Cell, 4>;

  Cube& CubeOf(const BMaxNode& node) { return cubes_[grid_.NumberOf(node)]; }

  Cube TessellateBlock(const BMaxNode& node) const {
    Cube block;
    if (!node.hasCube) return block;
    for (const cube::Face face : cube::kFaces) {
      const BMaxNode* cover = grid_.GetNode(node.pos + cube::kNormals[face]);
      // A solid neighbour hides the face only if it follows the same bone, since blocks on
      // different bones can move apart and open the gap.
      block.unused[face] = !cover || !cover->solid || cover->boneIndex != node.boneIndex;
    }
    if (block.unused.any()) block.aoFlags = CalculateCubeAO(node);
    return block;
  }

  std::uint32_t CalculateCubeAO(const BMaxNode& node) const {
    std::uint32_t flags = 0;
    for (std::size_t bit = 0; bit < cube::kOccluders.size(); ++bit) {
      // Any node counts here, solid or not. The flags have room for 32 occluders.
      if (grid_.GetNode(node.pos + cube::kOccluders[bit])) flags |= 1U << bit;
    }
    return flags;
  }

  /// Moves the edge from corner `edge` + 1 to corner `edge` + 2 one block outwards, if it can.
  bool FindNeighbourFace(Corners& corners, std::size_t edge, const BMaxNode& like,
                         cube::Face face) {
    const std::size_t a = (edge + 1) % 4;
    const std::size_t b = (edge + 2) % 4;
    const auto& unit = cube::kCorners[face];
    const Cell out = unit[a] - unit[edge];
    const Cell along = unit[b] - unit[a];

    row_.clear();
    // Covers the cells just outside the edge, both ends included: the end value lies one step past
    // the last. An edge of three blocks checks three cells.
    for (Cell pos = corners[a] + out; pos != corners[b] + out + along; pos = pos + along) {
      const BMaxNode* next = grid_.GetNode(pos);
      if (!next || next->color != like.color || next->boneIndex != like.boneIndex ||
          !CubeOf(*next).unused[face]) {
        return false;
      }
      row_.push_back(&CubeOf(*next));
    }
    // Faces are taken only after the whole row has matched, so a failed attempt leaves them all
    // for other rectangles.
    for (Cube* taken : row_) taken->unused[face] = false;
    corners[a] = corners[a] + out;
    corners[b] = corners[b] + out;
    return true;
  }

  Rectangle MakeRectangle(const Corners& corners, const BMaxNode& first, cube::Face face) {
    Rectangle rectangle{.normal = cube::kNormals[face].Corner(),
                        .boneIndex = first.boneIndex,
                        .templateId = first.templateId};
    for (std::size_t i = 0; i < corners.size(); ++i) {
      // Gives the order 0, 3, 2, 1, which reverses the winding and keeps the first corner.
      // Position, texture coordinate and shadow all use this number, so they stay together.
      const std::size_t corner = first.counterclockwise ? (4 - i) % 4 : i;
      // Each corner is placed and shaded by the block at that corner, not by the first one.
      const BMaxNode& node = *grid_.GetNode(corners[corner]);
      const std::uint32_t aoFlags = CubeOf(node).aoFlags;
      const int shadow = cube::CalculateCubeVertexAOShadowLevel(face, corner, aoFlags);
      const math::Vec3 position = (node.pos + cube::kCorners[face][corner]).Corner();
      rectangle.corners[i] = {(position - grid_.GetModelFrame().Center()) * scale_,
                              cube::TextureCoordinate(node.texFaceNum, face, corner),
                              aoFlags == 0 ? node.color : Darken(node.color, shadow)};
    }
    return rectangle;
  }

  const NodeGrid& grid_;
  double scale_;
  std::vector<Cube> cubes_;
  std::vector<Cube*> row_;
};

}  // namespace

std::vector<Rectangle> ListBlockFaces(const NodeGrid& grid, double scale) {
  return Tessellation(grid, scale).TakeRectangles(false);
}

std::vector<Rectangle> MergeCoplanerBlockFace(const NodeGrid& grid, double scale) {
  return Tessellation(grid, scale).TakeRectangles(true);
}

}  // namespace tovimar::kelvo
