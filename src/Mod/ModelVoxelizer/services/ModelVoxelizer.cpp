/*
 * Turns polygons into rows of surface blocks on a cubic grid. Each polygon in turn is limited to
 * the cells of its bounding box, and those still empty are tested against it exactly. The marks of
 * filled cells are shared by all polygons of a call, so their order decides the colours.
 */
#include "Mod/ModelVoxelizer/services/ModelVoxelizer.h"

#include <algorithm>

#include "Mod/ModelVoxelizer/bmax/BlockColor.h"
#include "Mod/ModelVoxelizer/bmax/Collision.h"
#include "engine/core/Log.h"
#include "engine/runtime/Stopwatch.h"

namespace tovimar::voxelizer::ModelVoxelizer {
namespace {

using common::Cell;

constexpr std::string_view kTag = "ModelVoxelizer";
constexpr double kPrecisionHalfSize = 1e-6;

// Vertices without colour count neither in the sum nor in the divisor: red, blue and none average
// to (0.5, 0, 0.5), which becomes 0x707.
std::optional<int> GetAverageColor(const Polygon& polygon) {
  math::Vec3 sum{};
  double count = 0;
  for (const Vertex& vertex : polygon) {
    if (!vertex.color) continue;
    sum += *vertex.color;
    ++count;
  }
  return count > 0 ? std::optional(ToBlockColor(sum / count)) : std::nullopt;
}

bool IntersectPolygon(const Collision::CenteredBox& box, const Polygon& polygon) {
  // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4; fewer than three corners touch
  // nothing.
  for (std::size_t i = 2; i < polygon.size(); ++i) {
    const common::Triangle triangle = {polygon[0].pos, polygon[i - 1].pos, polygon[i].pos};
    if (Collision::IsIntersectionTriangleAABB(triangle, box)) return true;
  }
  return false;
}

class Grid {
 public:
  // One cell more than `blockLength` along each side holds what lies on the far border: a length
  // of 10 in 5 cells of 2 puts the point 10 into cell 5, the sixth.
  Grid(const math::Vec3& origin, double cellSize, int blockLength)
      : origin_(origin),
        cellSize_(cellSize),
        side_(static_cast<std::size_t>(blockLength) + 1),
        occupied_(side_ * side_ * side_) {}

  void BuildBlocks(const Polygon& polygon, std::vector<common::BlockRow>& rows) {
    const math::Box bounds = GetPolygonAABB(polygon);
    const Cell low = CellAt(bounds.min);
    const Cell high = CellAt(bounds.max);
    const std::optional<int> color = GetAverageColor(polygon);
    log::Info(kTag, "buildBlocks x:{}->{} y:{}->{} z:{}->{}", low.x, high.x, low.y, high.y, low.z,
              high.z);

    for (int x = low.x; x <= high.x; ++x) {
      for (int y = low.y; y <= high.y; ++y) {
        for (int z = low.z; z <= high.z; ++z) {
          if (Fill({x, y, z}, polygon)) rows.push_back({{x, y, z}, common::kColorBlockId, color});
        }
      }
    }
  }

 private:
  /// The nearest one for a point outside the grid.
  Cell CellAt(const math::Vec3& point) const {
    const math::Vec3 last(static_cast<double>(side_ - 1));
    return Cell::Containing(glm::clamp((point - origin_) / cellSize_, math::Vec3(0), last));
  }

  /// Whether the cell was empty and the polygon touches it.
  bool Fill(Cell cell, const Polygon& polygon) {
    // A reference proxy of the vector, not a bool, so the assignment below marks the cell in the
    // grid. With a side of 6, cell (1, 2, 3) has index (1 * 6 + 2) * 6 + 3 = 51.
    auto occupied = occupied_[(cell.x * side_ + cell.y) * side_ + cell.z];
    if (occupied) return false;
    const double half = cellSize_ / 2;
    // Slightly larger than the cell, so that rounding does not lose a polygon lying on its border.
    const Collision::CenteredBox box{origin_ + cell.Corner() * cellSize_ + half,
                                     math::Vec3(half + kPrecisionHalfSize)};
    return occupied = IntersectPolygon(box, polygon);
  }

  math::Vec3 origin_;
  double cellSize_;
  std::size_t side_;
  std::vector<bool> occupied_;
};

}  // namespace

std::vector<common::BlockRow> BuildBMaxModelBlocks(std::span<const Polygon> polygons,
                                                   const math::Box& aabb, int blockLength,
                                                   const Callback<int>& onProgress) {
  const Stopwatch stopwatch;
  blockLength = std::clamp(blockLength, 1, kMaxNum);
  const math::Vec3 size = aabb.Size();
  const double longestSide = std::max({size.x, size.y, size.z});
  const double cellSize = longestSide / blockLength;
  log::Info(kTag,
            "buildBMaxModel polygons:{} max_dist:{:f} block_length:{}(MAX_NUM:{}) block_size:{:f}",
            polygons.size(), longestSide, blockLength, kMaxNum, cellSize);
  std::vector<common::BlockRow> rows;
  // A zero, subnormal, infinite or NaN size makes no usable grid. A flat model passes, since only
  // its longest side counts.
  if (!std::isnormal(cellSize)) return rows;

  Grid grid(aabb.min, cellSize, blockLength);
  const auto percentAfter = [&](std::size_t count) { return count * 100 / polygons.size(); };
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    grid.BuildBlocks(polygons[i], rows);
    // Whole percents: 3 polygons report 33, 66 and 100, while of 200 polygons every second one
    // reports.
    if (percentAfter(i + 1) > percentAfter(i)) onProgress(static_cast<int>(percentAfter(i + 1)));
  }
  log::Info(kTag, "Finished in {:.3f} seconds, generated {} blocks from {} polygons",
            stopwatch.Seconds(), rows.size(), polygons.size());
  return rows;
}

}  // namespace tovimar::voxelizer::ModelVoxelizer
