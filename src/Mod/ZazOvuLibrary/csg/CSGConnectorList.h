#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGConnector.h"
#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"

namespace tovimar::cad {

/// A chain of connectors, along which an area can be swept.
class CSGConnectorList {
 public:
  static constexpr Vec3 kDefaultNormal = math::kAxisY;
  /// The direction of the axis in the plane of a path, in degrees, at a point and its index.
  using AngleAt = std::function<double(const Vec2&, std::size_t)>;

  explicit CSGConnectorList(std::vector<CSGConnector> connectors = {})
      : connectors_(std::move(connectors)) {}

  /// One connector for each point; an inner axis runs from the point before to the point after.
  /// A path without points is refused.
  static std::optional<CSGConnectorList> FromPath2D(const CSGPath2D& path, const Vec3& startAxis,
                                                    const Vec3& endAxis);
  static std::optional<CSGConnectorList> FromPath2D(const CSGPath2D& path, const AngleAt& angleAt);

  const std::vector<CSGConnector>& Connectors() const { return connectors_; }
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed = false) { closed_ = closed; }
  void AppendConnector(const CSGConnector& connector) { connectors_.push_back(connector); }

  /// Logs every place where the chain turns by a right angle or more.
  void Verify() const;
  /// The solid that the area sweeps, standing at each connector in turn.
  CSG FollowWith(const CAG& area) const;

 private:
  static std::optional<CSGConnectorList> Along(const CSGPath2D& path,
                                               const std::function<Vec3(std::size_t)>& axisAt);

  std::vector<CSGConnector> connectors_;
  bool closed_ = false;
};

}  // namespace tovimar::cad
