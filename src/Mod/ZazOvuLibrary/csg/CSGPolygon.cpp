#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

#include <algorithm>

#include "engine/math/Box.h"

namespace tovimar::cad {
namespace {

unsigned SideAt(double signedDistance) {
  return (signedDistance > kEpsilon ? kFront : kCoplanar) |
         (signedDistance < -kEpsilon ? kBack : kCoplanar);
}

}  // namespace

CSGPolygon::CSGPolygon(std::vector<CSGVertex> vertices) : vertices_(std::move(vertices)) {
  for (std::size_t i = 2; i < vertices_.size() && !HasPlane(); ++i) {
    plane_ = Plane::FromPoints(vertices_[0].pos, vertices_[i - 1].pos, vertices_[i].pos);
  }
  Measure();
}

CSGPolygon::CSGPolygon(std::vector<CSGVertex> vertices, const CSGPolygon& whole)
    : vertices_(std::move(vertices)), plane_(whole.plane_), color_(whole.color_) {
  Measure();
}

CSGPolygon CSGPolygon::FromPoints(std::initializer_list<Vec3> points) {
  std::vector<CSGVertex> vertices;
  vertices.reserve(points.size());
  for (const Vec3& point : points) vertices.push_back({point});
  return CSGPolygon(std::move(vertices));
}

void CSGPolygon::Measure() {
  if (!held_.Holds()) held_ = Held(sizeof(CSGPolygon) + vertices_.capacity() * sizeof(CSGVertex));
  math::Box box;
  for (const CSGVertex& vertex : vertices_) box.Extend(vertex.pos);
  center_ = box.Center();
  halfSize_ = box.Size() / 2.0;
}

void CSGPolygon::Flip() {
  std::reverse(vertices_.begin(), vertices_.end());
  for (CSGVertex& vertex : vertices_) vertex.Flip();
  plane_ = plane_.Inverted();
}

void CSGPolygon::Transform(const Matrix4& matrix) {
  for (CSGVertex& vertex : vertices_) vertex.Transform(matrix);
  plane_ = plane_.Transformed(matrix);
  if (matrix.IsMirroring()) std::reverse(vertices_.begin(), vertices_.end());
  Measure();
}

Side CSGPolygon::SideOfVertices(const Plane& plane) const {
  unsigned sides = kCoplanar;
  for (const CSGVertex& vertex : vertices_) sides |= SideAt(plane.SignedDistance(vertex.pos));
  return static_cast<Side>(sides);
}

std::pair<CSGPolygon, CSGPolygon> CSGPolygon::Split(const Plane& plane) const {
  std::size_t frontCount = 2;
  std::size_t backCount = 2;
  for (const CSGVertex& vertex : vertices_) {
    const unsigned side = SideAt(plane.SignedDistance(vertex.pos));
    frontCount += side == kFront;
    backCount += side == kBack;
  }
  std::vector<CSGVertex> front;
  std::vector<CSGVertex> back;
  front.reserve(frontCount);
  back.reserve(backCount);

  double distance = plane.SignedDistance(vertices_.front().pos);
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    const CSGVertex& vertex = vertices_[i];
    const CSGVertex& next = vertices_[i + 1 < vertices_.size() ? i + 1 : 0];
    const double nextDistance = plane.SignedDistance(next.pos);
    const unsigned side = SideAt(distance);
    if (side != kBack) front.push_back(vertex);
    if (side != kFront) back.push_back(vertex);
    if ((side | SideAt(nextDistance)) == kSpanning) {
      CSGVertex crossing = vertex;
      crossing.Interpolate(next, distance / (distance - nextDistance));
      front.push_back(crossing);
      back.push_back(crossing);
    }
    distance = nextDistance;
  }
  return {CSGPolygon(std::move(front), *this), CSGPolygon(std::move(back), *this)};
}

}  // namespace tovimar::cad
