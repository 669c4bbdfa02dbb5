#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Mod/ZazOvuLibrary/cag/CAG.h"
#include "Mod/ZazOvuLibrary/csg/CSGConnector.h"
#include "Mod/ZazOvuLibrary/csg/CSGOrthoNormalBasis.h"
#include "Mod/ZazOvuLibrary/csg/Resolution.h"

// Makes solids of areas. An area is placed at a connector by the motion that carries the default
// connector there. Angles are degrees.

namespace tovimar::cad {

/// The prism over the area from the ground to `height`.
CSG ToCSG(const CAG& area, double height);

struct ExtrudeOptions {
  /// May slant and may point down; one that lies in the ground is refused.
  Vec3 offset = math::kAxisY;
  /// How far the top is turned about the Y axis.
  double twistangle = 0;
  int twiststeps = kDefaultResolution3D;
};
std::optional<CSG> Extrude(const CAG& area, const ExtrudeOptions& options = {});

struct RotateExtrudeOptions {
  /// Whole turns are taken off one beyond 360. A negative one turns the other way.
  double angle = 360;
  /// The number of steps for the whole angle.
  int resolution = kDefaultResolution3D;
};
/// Sweeps the area about the Y axis, from where its point (x, y) stands at (-x, -y, 0).
CSG RotateExtrude(const CAG& area, const RotateExtrudeOptions& options = {});

/// The prism that rises by `depth` from the area drawn in the plane of a basis.
std::optional<CSG> ExtrudeInOrthonormalBasis(const CAG& area, const CSGOrthoNormalBasis& basis,
                                             double depth);
/// The same for two axes as CSGOrthoNormalBasis::GetCartesian names them.
std::optional<CSG> ExtrudeInPlane(const CAG& area, std::string_view axis1, std::string_view axis2,
                                  double depth);

enum class Ends { Capped, Joined };
/// Joins the area's copies at one or more rings. The faces look outwards if each ring lies ahead
/// of the axis of the one before.
CSG Sweep(const CAG& area, std::span<const CSGConnector> rings, Ends ends);

/// Convex pieces that cover the placed area and face along the connector's axis, or against it.
Polygons ToPlanePolygons(const CAG& area, const CSGConnector& toConnector = {},
                         bool flipped = false);
/// Two triangles for each side, from the area at one connector to `target` at another. A target
/// with another number of sides is refused.
std::optional<Polygons> ToWallPolygons(const CAG& area, const CSGConnector& toConnector1,
                                       const CAG& target, const CSGConnector& toConnector2);

}  // namespace tovimar::cad
