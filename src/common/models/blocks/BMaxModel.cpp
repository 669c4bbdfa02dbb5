/*
 * Keeps the visible faces of a set of blocks and turns them into triangles. The constructor
 * indexes the rows by cell and stores a face wherever the neighbouring cell is empty. Corners
 * moves and scales a stored face only when asked.
 */
#include "common/models/blocks/BMaxModel.h"

#include "common/models/blocks/BlockGrid.h"

namespace tovimar::common {

BMaxModel::BMaxModel(std::span<const BlockRow> rows, const BlockScaling& scaling) {
  const BlockFrame frame = BlockFrame::Around(rows);
  center_ = frame.Center();
  if (scaling.autoScale) scale_ = scaling.unit.value_or(frame.CalculateScale(scaling.maxSize));

  CellIndex nodes(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) nodes.Set(rows[i].pos - frame.origin, i);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Cell block = rows[i].pos - frame.origin;
    // Set replaces a cell's number, so of two rows at one position only the later finds itself
    // here; the earlier is skipped and adds no second set of faces.
    if (nodes.Find(block) != i) continue;
    const std::size_t facesBefore = faces_.size();
    for (const BlockModel::Face side : BlockModel::kFaces) {
      // Steps out of the model's box find nothing, so its outer faces are kept.
      if (!nodes.Find(block + BlockModel::kNormals[side])) {
        faces_.push_back({block, side, rows[i].blockData});
      }
    }
    if (faces_.size() > facesBefore) ++cubeCount_;
  }
}

std::array<math::Vec3, 4> BMaxModel::Corners(const Face& face) const {
  std::array<math::Vec3, 4> corners;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    corners[i] = ((face.block + BlockModel::kCorners[face.side][i]).Corner() - center_) * scale_;
  }
  return corners;
}

std::vector<Triangle> BMaxModel::Triangles() const {
  std::vector<Triangle> triangles;
  triangles.reserve(GetTotalTriangleCount());
  for (const Face& face : faces_) {
    const auto [a, b, c, d] = Corners(face);
    triangles.push_back({a, b, c});
    triangles.push_back({a, c, d});
  }
  return triangles;
}

}  // namespace tovimar::common
