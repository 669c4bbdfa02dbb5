/*
 * Keeps a flat polygon together with its plane and bounding box, and tests or cuts it against
 * boxes and planes. The vertex order, the vertex normals and the plane have to agree, so Flip and
 * Transform change them together. Measure has to follow any change of positions. Split and
 * SideOfVertices sort vertices through the same SideAt, so they agree on which side a vertex lies.
 */
#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

#include <algorithm>
#include <atomic>

#include "engine/math/Box.h"

namespace tovimar::cad {
namespace {

unsigned SideAt(double signedDistance) {
  // A distance of up to kEpsilon either way counts as on the plane. The results are bits that can
  // be joined with |, and front with back gives kSpanning.
  return (signedDistance > kEpsilon ? kFront : kCoplanar) |
         (signedDistance < -kEpsilon ? kBack : kCoplanar);
}

std::uint32_t NewOrigin() {
  // Atomic, so that polygons made on different threads get different numbers. The first one is 1.
  static std::atomic<std::uint32_t> last{0};
  return ++last;
}

}  // namespace

CSGPolygon::CSGPolygon(std::vector<CSGVertex> vertices)
    : vertices_(std::move(vertices)), origin_(NewOrigin()) {
  // The first three vertices may lie on one line and give no plane, so further triples that share
  // vertex 0 are tried until one does.
  for (std::size_t i = 2; i < vertices_.size() && !HasPlane(); ++i) {
    plane_ = Plane::FromPoints(vertices_[0].pos, vertices_[i - 1].pos, vertices_[i].pos);
  }
  Measure();
}

// A piece takes over the plane instead of computing it from its own vertices, which may lie too
// close together for an exact normal. It also keeps the origin, so pieces of one polygon can be
// told to belong together.
CSGPolygon::CSGPolygon(std::vector<CSGVertex> vertices, const CSGPolygon& whole)
    : vertices_(std::move(vertices)),
      plane_(whole.plane_),
      color_(whole.color_),
      origin_(whole.origin_),
      slot_(whole.slot_) {
  Measure();
}

CSGPolygon CSGPolygon::FromPoints(std::initializer_list<Vec3> points) {
  std::vector<CSGVertex> vertices;
  vertices.reserve(points.size());
  for (const Vec3& point : points) vertices.push_back({point});
  return CSGPolygon(std::move(vertices));
}

void CSGPolygon::Measure() {
  // The heap keeps a word or two beside each block.
  constexpr std::size_t kBlockOverhead = 16;
  // Booked once for a polygon; when Transform measures again, the vertices still use the same
  // block. The capacity counts, since reserved but unused room takes memory too.
  if (!held_.Holds()) held_ = Held(kBlockOverhead + vertices_.capacity() * sizeof(CSGVertex));
  math::Box box;
  for (const CSGVertex& vertex : vertices_) box.Extend(vertex.pos);
  center_ = box.Center();
  halfSize_ = box.Size() / 2.0;
}

void CSGPolygon::Flip() {
  // Positions stay the same, so the centre and half size remain valid without Measure.
  std::reverse(vertices_.begin(), vertices_.end());
  for (CSGVertex& vertex : vertices_) vertex.Flip();
  plane_ = plane_.Inverted();
}

void CSGPolygon::Transform(const Matrix4& matrix) {
  for (CSGVertex& vertex : vertices_) vertex.Transform(matrix);
  plane_ = plane_.Transformed(matrix);
  // Mirroring turns counter-clockwise into clockwise; reversing the order restores the winding.
  if (matrix.IsMirroring()) std::reverse(vertices_.begin(), vertices_.end());
  Measure();
}

// The cheap tests come first: apart by bounds, wholly inside, or the plane passing the box by.
// What they leave open is decided by clipping the outline.
bool CSGPolygon::Meets(const math::Box& box) const {
  const math::Box bounds = Bounds();
  if (!bounds.Intersects(box)) return false;
  if (box.Contains(bounds.min) && box.Contains(bounds.max)) return true;
  // How far the box reaches from its centre along the normal: half sizes (1,2,3) and a normal of
  // (0.6,0.8,0) give 0.6 + 1.6 = 2.2.
  const double reach = glm::dot(glm::abs(plane_.normal), box.Size() / 2.0);
  if (std::abs(plane_.SignedDistance(box.Center())) > reach) return false;

  // What is left of the outline after cutting away what lies beyond each face of the box.
  std::vector<Vec3> outline;
  // Cutting a convex outline by one face adds at most one point, and the box has six faces.
  outline.reserve(vertices_.size() + 6);
  for (const CSGVertex& vertex : vertices_) outline.push_back(vertex.pos);
  std::vector<Vec3> kept;
  for (int axis = 0; axis < 3; ++axis) {
    for (const double sign : {1.0, -1.0}) {
      const double limit = sign > 0 ? box.max[axis] : -box.min[axis];
      // Positive outside the face, for both signs: with a minimum of -2, a point at -3 gives 3 - 2
      // = 1.
      const auto beyond = [&](const Vec3& point) { return sign * point[axis] - limit; };
      kept.clear();
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec3& point = outline[i];
        const Vec3& next = outline[(i + 1) % outline.size()];
        const double here = beyond(point);
        const double there = beyond(next);
        if (here <= 0) kept.push_back(point);
        // A point exactly on the face was kept above and makes no crossing, so it is not added
        // twice. From -1 to 3 the crossing lies at -1 / -4 = 0.25 of the way.
        if ((here < 0 && there > 0) || (here > 0 && there < 0)) {
          kept.push_back(math::Lerp(point, next, here / (here - there)));
        }
      }
      if (kept.empty()) return false;
      std::swap(outline, kept);
    }
  }
  // Points on a face are kept, so a polygon that just touches the box meets it.
  return true;
}

Side CSGPolygon::SideOfVertices(const Plane& plane) const {
  unsigned sides = kCoplanar;
  for (const CSGVertex& vertex : vertices_) sides |= SideAt(plane.SignedDistance(vertex.pos));
  return static_cast<Side>(sides);
}

std::pair<CSGPolygon, CSGPolygon> CSGPolygon::Split(const Plane& plane) const {
  // Room for the two places where a plane cuts the outline of a convex polygon. A quad cut through
  // the middle needs 2 + 2 = 4 on each side. Close counts matter because Measure books the
  // capacity.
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
    // A vertex on the plane is neither front nor back and goes to both pieces.
    if (side != kBack) front.push_back(vertex);
    if (side != kFront) back.push_back(vertex);
    // True just when one end is in front and the other behind, so the distances have opposite
    // signs and the divisor below cannot be 0. Distances of 3 and -1 put the crossing at 3 / 4 of
    // the edge.
    if ((side | SideAt(nextDistance)) == kSpanning) {
      CSGVertex crossing = vertex;
      crossing.Interpolate(next, distance / (distance - nextDistance));
      // Both pieces get the same computed vertex, so their cut edges fit exactly.
      front.push_back(crossing);
      back.push_back(crossing);
    }
    distance = nextDistance;
  }
  return {CSGPolygon(std::move(front), *this), CSGPolygon(std::move(back), *this)};
}

}  // namespace tovimar::cad
