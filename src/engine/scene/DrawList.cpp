#include "engine/scene/DrawList.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/scene/VoxelSurface.h"

namespace tovimar::scene {
namespace {

/// Daylight on a face: full from above, and different on each side so that edges show.
float Daylight(const Vec3& normal) {
  const Vec3 square = normal * normal;
  return static_cast<float>(square.x * (normal.x > 0 ? 0.72 : 0.86) +
                            square.y * (normal.y > 0 ? 1.0 : 0.55) +
                            square.z * (normal.z > 0 ? 0.78 : 0.68));
}

/// The first sample whose centre is at or beyond a coordinate.
int FirstSample(float coordinate, int limit) {
  return static_cast<int>(
      std::ceil(std::clamp(coordinate - 0.5F, 0.0F, static_cast<float>(limit))));
}

/// Turns the faces of a scene into polygons. View space has the eye at its origin, and x and y
/// scaled so that dividing by the depth z gives samples from the middle of the screen.
class Projector {
 public:
  Projector(const Camera& camera, Viewport samples, DrawList& list)
      : eye_(camera.eye), samples_(samples), list_(list) {
    const double focal = camera.FocalLength(samples);
    const Vec3 right = camera.Right();
    const Vec3 down = -camera.Up();
    const Vec3 forward = camera.Forward();
    const Vec3 corner =
        forward - (right * (samples.width / 2.0) + down * (samples.height / 2.0)) / focal;
    for (int axis = 0; axis < 3; ++axis) {
      axes_[axis] = {right[axis] * focal, down[axis] * focal, forward[axis]};
      list.rays[axis] = {static_cast<float>(right[axis] / focal),
                         static_cast<float>(down[axis] / focal), static_cast<float>(corner[axis])};
    }
  }

  void AddVoxels(VoxelSurface& voxels, double viewDistance) {
    const Cell centre = ChunkOf(Cell::Containing(eye_));
    const int radius = static_cast<int>(viewDistance) / kChunkSize + 1;
    voxels.KeepOnly(centre, radius + 2);

    std::vector<std::pair<double, Cell>> visible;
    const Cell reach{radius, radius, radius};
    ForEachCell(centre - reach, centre + reach, [&](Cell chunk) {
      const Vec3 low = FirstCellOf(chunk).Corner();
      const Box box{low, low + static_cast<double>(kChunkSize)};
      const double distance = glm::distance(eye_, glm::clamp(eye_, box.min, box.max));
      if (distance < viewDistance && MayShow(box)) visible.emplace_back(distance, chunk);
    });
    std::ranges::sort(visible);
    for (const auto& [distance, chunk] : visible) {
      if (const ChunkSurface* surface = voxels.Find(chunk)) AddChunk(*surface, FirstCellOf(chunk));
    }
  }

  void AddMesh(const Mesh& mesh, const math::Matrix4& transform) {
    const bool mirrored = transform.IsMirroring();
    for (const Triangle& triangle : mesh.triangles) {
      std::array<Vec3, 3> corners;
      for (std::size_t i = 0; i < 3; ++i) {
        corners[mirrored ? 2 - i : i] = transform.TransformPoint(triangle.corners[i]);
      }
      const Vec3 normal = Normal(corners);
      AddFlat(corners, normal, {.colour = Scale(triangle.colour, Daylight(normal))}, list_.solids);
    }
  }

  void AddTint(const Tint& tint) {
    AddFlat(tint.corners, Normal(tint.corners), {.colour = tint.colour, .opacity = tint.opacity},
            list_.tints);
  }

 private:
  /// What each line of a chunk's grid adds to a point in view space, by axis. Faces that share a
  /// corner add up the same three terms, so no rounding opens a crack between them.
  using GridLines = std::array<std::array<glm::vec3, kChunkSize + 1>, 3>;

  static Vec3 Normal(std::span<const Vec3> corners) {
    return math::Unit(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
  }

  glm::vec3 ToView(const Vec3& point) const {
    const Vec3 offset = point - eye_;
    return axes_[0] * offset.x + axes_[1] * offset.y + axes_[2] * offset.z;
  }

  bool MayShow(const Box& box) const {
    const float halfWidth = static_cast<float>(samples_.width) / 2;
    const float halfHeight = static_cast<float>(samples_.height) / 2;
    unsigned outsideForAll = ~0U;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p = ToView(box.Corner(corner));
      outsideForAll &= (p.x < -halfWidth * p.z) | (p.x > halfWidth * p.z) << 1 |
                       (p.y < -halfHeight * p.z) << 2 | (p.y > halfHeight * p.z) << 3 |
                       (p.z < 0) << 4;
    }
    return outsideForAll == 0;
  }

  void AddChunk(const ChunkSurface& chunk, Cell first) {
    GridLines lines;
    for (int axis = 0; axis < 3; ++axis) {
      for (int i = 0; i <= kChunkSize; ++i) {
        lines[axis][i] = axes_[axis] * (first[axis] + i - eye_[axis]);
      }
    }
    for (std::size_t side = 0; side < kSides.size(); ++side) {
      AddFaces(chunk.faces[side], kSides[side], first.Corner() - eye_, lines);
    }
    AddMesh(chunk.details, math::Matrix4::Translation(first.Corner()));
  }

  void AddFaces(std::span<const VoxelFace> faces, Side side, const Vec3& offset,
                const GridLines& lines) {
    const int axis = AxisOf(side);
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const int outwards = IsPositive(side) ? 1 : 0;
    const float light = Daylight(StepTo(side).Corner());
    const Gradient& ray = list_.rays[axis];

    for (const VoxelFace& face : faces) {
      const double plane = offset[axis] + face.cell[axis] + outwards;
      if ((outwards != 0 ? -plane : plane) < kEdgeOn) continue;

      std::array<glm::vec3, 4> corners;
      for (int i = 0; i < 4; ++i) {
        std::array<int, 3> at = {face.cell[0], face.cell[1], face.cell[2]};
        at[axis] += outwards;
        at[u] += i == 1 || i == 2;
        at[v] += i >= 2;
        corners[i] = lines[0][at[0]] + lines[1][at[1]] + lines[2][at[2]];
      }
      Polygon polygon;
      if (!Outline(corners, polygon)) continue;

      const auto scale = static_cast<float>(1 / plane);
      polygon.surface = {{ray.perX * scale, ray.perY * scale, ray.atOrigin * scale},
                         Scale(face.colour, light),
                         static_cast<std::int8_t>(axis),
                         face.openness,
                         static_cast<float>(offset[u] + face.cell[u]),
                         static_cast<float>(offset[v] + face.cell[v])};
      list_.solids.push_back(polygon);
    }
  }

  void AddFlat(std::span<const Vec3> corners, const Vec3& normal, const Surface& surface,
               std::vector<Polygon>& polygons) const {
    const double plane = glm::dot(normal, corners[0] - eye_);
    if (!(plane < -kEdgeOn)) return;

    std::array<glm::vec3, 4> view;
    for (std::size_t i = 0; i < corners.size(); ++i) view[i] = ToView(corners[i]);
    Polygon polygon{.surface = surface};
    if (!Outline(std::span(view).first(corners.size()), polygon)) return;

    Gradient& depth = polygon.surface.inverseDepth;
    for (int axis = 0; axis < 3; ++axis) {
      const auto weight = static_cast<float>(normal[axis] / plane);
      depth.perX += list_.rays[axis].perX * weight;
      depth.perY += list_.rays[axis].perY * weight;
      depth.atOrigin += list_.rays[axis].atOrigin * weight;
    }
    polygons.push_back(polygon);
  }

  /// Cuts off what is behind the near plane and projects the rest. False when it covers no sample.
  bool Outline(std::span<const glm::vec3> corners, Polygon& polygon) const {
    constexpr auto kNear = static_cast<float>(Camera::kNear);
    constexpr float kHuge = 1e12F;
    Polygon::Point low{kHuge, kHuge};
    Polygon::Point high{-kHuge, -kHuge};
    bool sane = true;
    const auto add = [&](const glm::vec3& p) {
      const Polygon::Point point{static_cast<float>(samples_.width) / 2 + p.x / p.z,
                                 static_cast<float>(samples_.height) / 2 + p.y / p.z};
      sane = sane && std::abs(point.x) + std::abs(point.y) < kHuge &&
             std::cmp_less(polygon.count, polygon.points.size());
      if (!sane) return;
      polygon.points[polygon.count++] = point;
      polygon.closeness = std::max(polygon.closeness, 1 / p.z);
      low = {std::min(low.x, point.x), std::min(low.y, point.y)};
      high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    };

    const glm::vec3* previous = &corners.back();
    for (const glm::vec3& corner : corners) {
      const bool shows = corner.z >= kNear;
      if (shows != (previous->z >= kNear)) {
        const glm::vec3& in = shows ? corner : *previous;
        const glm::vec3& out = shows ? *previous : corner;
        glm::vec3 cut = in + (out - in) * ((in.z - kNear) / (in.z - out.z));
        cut.z = kNear;
        add(cut);
      }
      if (shows) add(corner);
      previous = &corner;
    }
    polygon.firstRow = FirstSample(low.y, samples_.height);
    polygon.endRow = FirstSample(high.y, samples_.height);
    polygon.firstColumn = FirstSample(low.x, samples_.width);
    polygon.endColumn = FirstSample(high.x, samples_.width);
    return sane && polygon.firstRow < polygon.endRow && polygon.firstColumn < polygon.endColumn;
  }

  /// A face whose plane passes closer to the eye than this is seen edge-on.
  static constexpr double kEdgeOn = 1e-6;

  Vec3 eye_;
  Viewport samples_;
  /// The scene's axes in view space.
  std::array<Vec3, 3> axes_;
  DrawList& list_;
};

}  // namespace

void BuildDrawList(const Scene& scene, const Camera& camera, Viewport samples, DrawList& list) {
  list.solids.clear();
  list.tints.clear();
  Projector projector(camera, samples, list);
  for (const Model& model : scene.models) projector.AddMesh(*model.mesh, model.transform);
  if (scene.voxels) projector.AddVoxels(*scene.voxels, scene.viewDistance);
  for (const Tint& tint : scene.tints) projector.AddTint(tint);
}

}  // namespace tovimar::scene
