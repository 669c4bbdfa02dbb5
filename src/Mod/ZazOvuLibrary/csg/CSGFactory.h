#pragma once

#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSG.h"
#include "Mod/ZazOvuLibrary/csg/Extent.h"
#include "Mod/ZazOvuLibrary/csg/Resolution.h"

/// The primitive solids. Those that can give nothing log why.
namespace tovimar::cad::CSGFactory {

/// A negative half size mirrors the box along its axis.
std::optional<CSG> Cube(const Extent<Vec3>& extent = {});

struct SphereOptions {
  Vec3 center{};
  double radius = 1;
  int resolution = 32;
};
/// With its poles on the Y axis.
CSG Sphere(const SphereOptions& options = {});

struct CylinderOptions {
  Vec3 from{0, -1, 0};
  Vec3 to{0, 1, 0};
  double radius = 1;
  /// In place of `radius` at one end; 0 makes that end the tip of a cone.
  std::optional<double> radiusStart;
  std::optional<double> radiusEnd;
  int resolution = kDefaultResolution2D;
};
std::optional<CSG> Cylinder(const CylinderOptions& options = {});

struct RoundedCubeOptions {
  Extent<Vec3> extent;
  Vec3 roundradius{0.2};
  int resolution = kDefaultResolution3D;
};
std::optional<CSG> RoundedCube(const RoundedCubeOptions& options = {});

/// Indices of points, counted from 0, that run clockwise seen from outside.
using Face = std::vector<int>;
/// The faces must be flat and convex. Throws for one that lacks points.
CSG Polyhedron(const std::vector<Vec3>& points, const std::vector<Face>& faces);

}  // namespace tovimar::cad::CSGFactory
