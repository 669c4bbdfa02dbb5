#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGVertex.h"
#include "Mod/ZazOvuLibrary/utils/Budget.h"
#include "engine/math/Box.h"

namespace tovimar::cad {

/// Where something lies with respect to a plane. A polygon's side is the union of its vertices'.
enum Side : unsigned { kCoplanar = 0, kFront = 1, kBack = 2, kSpanning = kFront | kBack };

/// A convex polygon whose vertices run counter-clockwise seen from the front of its plane.
class CSGPolygon {
 public:
  CSGPolygon() = default;
  /// The plane is that of the first three vertices, or of later ones where those lie on a line.
  explicit CSGPolygon(std::vector<CSGVertex> vertices);
  /// With vertices that have no normals.
  static CSGPolygon FromPoints(std::initializer_list<Vec3> points);

  const std::vector<CSGVertex>& Vertices() const { return vertices_; }
  std::size_t GetVertexCnt() const { return vertices_.size(); }
  const Plane& GetPlane() const { return plane_; }
  /// False when all vertices lie on a line.
  bool HasPlane() const { return plane_.normal != Vec3{}; }
  const std::optional<Rgb>& GetColor() const { return color_; }
  void SetColor(const Rgb& color) { color_ = color; }
  math::Box Bounds() const { return math::Box::Around(center_, halfSize_); }
  /// Whether some point of the polygon lies in the box, faces included.
  bool Meets(const math::Box& box) const;

  /// Copies and fragments share the origin of the polygon they come from.
  std::uint32_t Origin() const { return origin_; }
  /// A boolean's own number for the polygon, which its fragments share.
  std::uint32_t Slot() const { return slot_; }
  void SetSlot(std::uint32_t slot) { slot_ = slot; }
  /// Another outline in the same plane, with the same colour and origin.
  CSGPolygon Reshaped(std::vector<CSGVertex> vertices) const {
    return CSGPolygon(std::move(vertices), *this);
  }

  /// Turns it to face the other way.
  void Flip();
  /// Under a mirror the vertices change their order, so that the front stays the front.
  void Transform(const Matrix4& matrix);

  /// Booleans spend most of their time here, so the bounding box answers wherever it can.
  Side SideOf(const Plane& plane) const {
    const double distance = plane.SignedDistance(center_);
    const double reach = glm::dot(glm::abs(plane.normal), halfSize_);
    // The margins leave whatever rounding could decide to the vertices.
    if (distance + reach < -2 * kEpsilon) return kBack;
    if (distance - reach > 2 * kEpsilon) return kFront;
    if (std::abs(distance) + reach < kEpsilon / 2) return kCoplanar;
    return SideOfVertices(plane);
  }
  /// The front and the back of a polygon that spans `plane`. Both keep its own plane exactly, and
  /// its colour.
  std::pair<CSGPolygon, CSGPolygon> Split(const Plane& plane) const;

 private:
  CSGPolygon(std::vector<CSGVertex> vertices, const CSGPolygon& whole);
  void Measure();
  Side SideOfVertices(const Plane& plane) const;

  /// The bytes of a polygon's vertices, counted against the build's budget while it lives; the
  /// polygon itself counts as part of the list that holds it.
  class Held {
   public:
    Held() = default;
    explicit Held(std::size_t bytes) : bytes_(bytes) { BuildBudget::Charge(bytes); }
    Held(const Held& other) : Held(other.bytes_) {}
    Held(Held&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}
    Held& operator=(const Held& other) {
      if (this != &other) {
        BuildBudget::Charge(other.bytes_);
        BuildBudget::Refund(std::exchange(bytes_, other.bytes_));
      }
      return *this;
    }
    Held& operator=(Held&& other) noexcept {
      if (this != &other)
        BuildBudget::Refund(std::exchange(bytes_, std::exchange(other.bytes_, 0)));
      return *this;
    }
    ~Held() { BuildBudget::Refund(bytes_); }
    bool Holds() const { return bytes_ != 0; }

   private:
    std::size_t bytes_ = 0;
  };

  Vec3 center_{};
  Vec3 halfSize_{};
  std::vector<CSGVertex> vertices_;
  Plane plane_{.normal = {}};
  std::optional<Rgb> color_;
  std::uint32_t origin_ = 0;
  std::uint32_t slot_ = 0;
  Held held_;
};

/// Its room counts against the build's budget, and each polygon's vertices do too.
using Polygons = CountedVector<CSGPolygon>;

}  // namespace tovimar::cad
