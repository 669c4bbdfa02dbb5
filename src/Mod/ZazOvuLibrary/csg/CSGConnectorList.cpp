/*
 * Turns a 2D path into a chain of connectors and sweeps an area along such a chain. The two
 * FromPath2D overloads differ just in the rule that gives the axis at an index; Along checks the
 * input, lifts the points into space and takes over whether the path is closed. FollowWith runs
 * Verify first, which logs bad turns but stops nothing, and then sweeps over a copy of the
 * connectors.
 */
#include "Mod/ZazOvuLibrary/csg/CSGConnectorList.h"

#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Log.h"

namespace tovimar::cad {

std::optional<CSGConnectorList> CSGConnectorList::Along(
    const CSGPath2D& path, const std::function<Vec3(std::size_t)>& axisAt) {
  if (path.Points().empty() || !axisAt) {
    return Refuse("CSGConnectorList.fromPath2D",
                  "call with path2D and either 2 direction vectors, or a function returning "
                  "direction vectors");
  }
  CSGConnectorList list;
  for (std::size_t i = 0; i < path.Points().size(); ++i) {
    list.AppendConnector({math::Lift(path.Points()[i]), axisAt(i), kDefaultNormal});
  }
  list.SetClosed(path.IsClosed());
  return list;
}

std::optional<CSGConnectorList> CSGConnectorList::FromPath2D(const CSGPath2D& path,
                                                             const Vec3& startAxis,
                                                             const Vec3& endAxis) {
  const std::vector<Vec2>& points = path.Points();
  return Along(path, [&](std::size_t i) {
    if (i == 0) return startAxis;
    // An inner axis is the chord between the two neighbours: for (0,0), (1,0), (1,1) the middle
    // one gets (1,1). A path of one point takes startAxis, since index 0 is tested first.
    return i + 1 == points.size() ? endAxis : math::Lift(points[i + 1] - points[i - 1]);
  });
}

std::optional<CSGConnectorList> CSGConnectorList::FromPath2D(const CSGPath2D& path,
                                                             const AngleAt& angleAt) {
  // An empty function is passed on as nullptr, because the lambda below would count as set and get
  // past the check in Along.
  if (!angleAt) return Along(path, nullptr);
  return Along(path, [&](std::size_t i) {
    return math::Lift(math::UnitAtAngle(math::Radians(angleAt(path.Points()[i], i))));
  });
}

void CSGConnectorList::Verify() const {
  constexpr std::string_view kTag = "CSGConnectorList.verify";
  for (std::size_t i = 1; i < connectors_.size(); ++i) {
    const CSGConnector& previous = connectors_[i - 1];
    const CSGConnector& next = connectors_[i];
    // A dot product of 0 is a right angle, but also what two connectors at the same point give, so
    // these are logged too.
    if (glm::dot(next.point - previous.point, previous.axisvector) <= 0) {
      log::Error(kTag,
                 "Invalid ConnectorList. Each connectors position needs to be within a <90deg "
                 "range of previous connectors axisvector");
    }
    if (glm::dot(previous.axisvector, next.axisvector) <= 0) {
      log::Error(kTag,
                 "invalid ConnectorList. No neighboring connectors axisvectors may span a >=90deg "
                 "angle");
    }
  }
}

CSG CSGConnectorList::FollowWith(const CAG& area) const {
  Verify();
  if (connectors_.size() < 2) return {};
  std::vector<CSGConnector> rings = connectors_;
  // Repeating the first connector makes the chain run back to its start. It is added to the copy,
  // so connectors_ keeps one entry for each place.
  if (closed_) rings.push_back(rings.front());
  return Sweep(area, rings, closed_ ? Ends::Joined : Ends::Capped);
}

}  // namespace tovimar::cad
