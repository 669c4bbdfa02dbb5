/*
 * Builds primitive solids as lists of polygons and hands them to CSG::FromPolygons. Sphere and
 * RoundedBox take their directions from DirectionAt, and Cylinder leaves its geometry to Frustum,
 * which relies on the checks made before it. Where the number of polygons grows with a resolution,
 * RequireFeasibleCount comes before the loops. Bad options are refused with an empty result, while
 * Polyhedron raises on a bad face.
 */
#include "Mod/ZazOvuLibrary/csg/CSGFactory.h"

#include <algorithm>
#include <ranges>

#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Log.h"
#include "engine/math/Box.h"

namespace tovimar::cad::CSGFactory {
namespace {

constexpr double kTurn = 2 * math::kPi;

/// `theta` runs from +X towards +Z, `phi` down from +Y.
Vec3 DirectionAt(double theta, double phi) {
  // A phi of 0 gives (0,1,0) whatever theta is, and half a turn gives (0,-1,0). On the equator, at
  // a quarter turn of phi, a theta of 0 gives +X and a quarter turn gives +Z.
  return {std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi)};
}

/// Adds the polygon over the corners that differ from their neighbours, if three do.
void AddDistinct(Polygons& polygons, std::vector<CSGVertex> corners) {
  const auto same = [](const CSGVertex& a, const CSGVertex& b) {
    return math::Near(a.pos, b.pos, 1e-12);
  };
  // std::unique compares neighbours in the list alone, so the last corner is compared with the
  // first on its own below. A quad with one side shrunk to a point becomes a triangle; one that
  // shrinks to a line or a point is dropped. There must be at least one corner.
  corners.erase(std::unique(corners.begin(), corners.end(), same), corners.end());
  if (same(corners.front(), corners.back())) corners.pop_back();
  if (corners.size() >= 3) polygons.emplace_back(std::move(corners));
}

/// The eight octants of an ellipsoid, pulled apart to the corners of a box and joined again.
Polygons RoundedBox(const Vec3& center, const Vec3& inner, const Vec3& rounding, int steps) {
  // Each quarter has its own first and last line, so one line more than it has steps.
  const int lines = steps + 1;
  const auto at = [&](int column, int row) {
    // The column after the last is column 0 again, which closes the ring.
    column %= 4 * lines;
    const int quarter = column / lines;
    const int half = row / lines;
    // Taking off the quarter makes the last line of one quarter and the first of the next share an
    // angle. With 2 steps there are 3 lines, and columns 2 and 3 both stand at 2/8 of a turn. They
    // differ in their octant alone, so the strip between them is a flat side of the box. Rows do
    // the same at the equator.
    const Vec3 direction =
        DirectionAt(kTurn * (column - quarter) / (4 * steps), kTurn * (row - half) / (4 * steps));
    const Vec3 octant{quarter == 0 || quarter == 3 ? 1 : -1, half == 0 ? 1 : -1,
                      quarter < 2 ? 1 : -1};
    // Dividing by the radii gives the normal of an ellipsoid, which differs from the direction
    // unless the radii are equal. No component of rounding may be 0.
    return CSGVertex{center + inner * octant + rounding * direction,
                     math::Unit(direction / rounding)};
  };

  Polygons polygons;
  const int bottom = 2 * lines - 1;
  for (int i = 0; i < 4 * lines; ++i) {
    for (int j = 0; j < bottom; ++j) {
      AddDistinct(polygons, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  // In the first and last row the points of a quarter coincide, so four corners are enough for the
  // flat top and bottom. The two run in opposite column order to face outwards. When inner is 0
  // along X or Z, they collapse and AddDistinct leaves them out.
  AddDistinct(polygons, {at(3 * lines, 0), at(2 * lines, 0), at(lines, 0), at(0, 0)});
  AddDistinct(polygons,
              {at(0, bottom), at(lines, bottom), at(2 * lines, bottom), at(3 * lines, bottom)});
  return polygons;
}

Polygons Frustum(const Vec3& start, const Vec3& end, double startRadius, double endRadius,
                 int slices) {
  const Vec3 ray = end - start;
  const Vec3 axisZ = math::Unit(ray);
  // The reference must not be parallel to the ray, or the cross product would vanish. A ray along
  // Y takes X; one with a y of at most 0.5 is at least 60 degrees away from Y.
  const Vec3& reference = std::abs(axisZ.y) > 0.5 ? math::kAxisX : math::kAxisY;
  const Vec3 axisX = math::Unit(glm::cross(reference, axisZ));
  const Vec3 axisY = math::Unit(glm::cross(axisX, axisZ));
  const auto outwards = [&](int slice) {
    const Vec2 turn = math::UnitAtAngle(kTurn * (static_cast<double>(slice) / slices));
    return axisX * turn.x + axisY * turn.y;
  };

  Polygons polygons;
  const auto add = [&](std::vector<CSGVertex> corners) {
    polygons.emplace_back(std::move(corners));
  };
  for (int slice = 0; slice < slices; ++slice) {
    const Vec3 out0 = outwards(slice);
    const Vec3 out1 = outwards(slice + 1);
    const CSGVertex start0{start + out0 * startRadius, out0};
    const CSGVertex start1{start + out1 * startRadius, out1};
    const CSGVertex end0{start + ray + out0 * endRadius, out0};
    const CSGVertex end1{start + ray + out1 * endRadius, out1};
    // With equal radii a slice has one quad as its side. A tapered side is two triangles, each
    // added with the end that holds two of its corners, so a radius of 0 leaves out the one that
    // would shrink to a line, along with the cap.
    const bool tapers = startRadius != endRadius;
    if (startRadius > 0) {
      add({{start, -axisZ}, {start0.pos, -axisZ}, {start1.pos, -axisZ}});
      add(tapers ? std::vector{start0, end0, start1} : std::vector{start1, start0, end0, end1});
    }
    if (endRadius > 0) {
      add({{end, axisZ}, {end1.pos, axisZ}, {end0.pos, axisZ}});
      if (tapers) add({end0, end1, start1});
    }
  }
  return polygons;
}

}  // namespace

std::optional<CSG> Cube(const Extent<Vec3>& extent) {
  if (extent.HasConflict()) return Refuse("CSGFactory.cube", kExtentConflict);
  // The table counts on Box::Corner using bit 0 for X, bit 1 for Y and bit 2 for Z: the +X face
  // lists 1, 3, 7, 5, all odd. The corners of a face run counter-clockwise seen from outside, in
  // step with its normal.
  static constexpr struct {
    int corners[4];
    Vec3 normal;
  } kFaces[] = {{{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
                {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}};

  const auto box = math::Box::Around(extent.Center(), extent.HalfSizes());
  Polygons polygons;
  for (const auto& face : kFaces) {
    std::vector<CSGVertex> vertices;
    vertices.reserve(std::size(face.corners));
    for (const int corner : face.corners) vertices.push_back({box.Corner(corner), face.normal});
    polygons.emplace_back(std::move(vertices));
  }
  return CSG::FromPolygons(std::move(polygons));
}

CSG Sphere(const SphereOptions& options) {
  const int slices = std::max(options.resolution, kLeastResolution);
  RequireFeasibleCount(0.5 * slices * slices);
  // Rounds up to an even number, so that one ring lies on the equator: 32 slices give 16 stacks,
  // and so do 30. Each slice has as many polygons as stacks, 32 * 16 = 512 in all, which is the
  // estimate above.
  const int stacks = (slices + 3) / 4 * 2;
  const auto meridian = [&](int slice) {
    std::vector<CSGVertex> points;
    for (int stack = 0; stack <= stacks; ++stack) {
      const Vec3 direction = DirectionAt(kTurn * slice / slices, kTurn * stack / (2 * stacks));
      points.push_back({options.center + direction * options.radius, direction});
    }
    return points;
  };

  Polygons polygons;
  std::vector<CSGVertex> next = meridian(0);
  for (int slice = 1; slice <= slices; ++slice) {
    // Neighbouring slices share a meridian; handing it on saves computing it twice and gives both
    // exactly the same points.
    const std::vector<CSGVertex> own = std::exchange(next, meridian(slice));
    // At a pole both meridians have the same point, so the first and last polygons of a slice are
    // triangles.
    polygons.emplace_back(std::vector{own[0], next[1], own[1]});
    for (int j = 1; j < stacks - 1; ++j) {
      polygons.emplace_back(std::vector{own[j], next[j], next[j + 1], own[j + 1]});
    }
    polygons.emplace_back(std::vector{own[stacks - 1], next[stacks - 1], own[stacks]});
  }
  return CSG::FromPolygons(std::move(polygons));
}

std::optional<CSG> Cylinder(const CylinderOptions& options) {
  constexpr std::string_view kTag = "CSGFactory.cylinder";
  const double startRadius = options.radiusStart.value_or(options.radius);
  const double endRadius = options.radiusEnd.value_or(options.radius);
  if (startRadius < 0 || endRadius < 0) return Refuse(kTag, "Radius should be non-negative");
  if (startRadius == 0 && endRadius == 0) {
    return Refuse(kTag, "Either radiusStart or radiusEnd should be positive");
  }
  if (options.from == options.to) return Refuse(kTag, "from and to should differ");
  if (options.resolution < 3) return Refuse(kTag, "resolution should be at least 3");
  // A slice has at most two cap triangles and two side triangles.
  RequireFeasibleCount(4.0 * options.resolution);
  return CSG::FromPolygons(
      Frustum(options.from, options.to, startRadius, endRadius, options.resolution));
}

std::optional<CSG> RoundedCube(const RoundedCubeOptions& options) {
  if (options.extent.HasConflict()) {
    log::Warn("CSGFactory", "roundedCube: {}", kExtentConflict);
    return std::nullopt;
  }
  // Works per axis. The lower limit keeps RoundedBox from dividing by 0, so a radius of 0 still
  // gives slightly rounded edges.
  const Vec3 rounding = glm::max(options.roundradius, 0.01);
  // The distance from the box's centre to the centres of its rounded corners: a half size of 1
  // with a radius of 0.2 leaves 0.8. Exactly 0 is allowed and leaves no flat part along that axis.
  const Vec3 inner = glm::abs(options.extent.HalfSizes()) - rounding;
  if (inner.x < 0 || inner.y < 0 || inner.z < 0) {
    return Refuse("CSGFactory.roundedCube", "roundradius <= radius!");
  }
  const int resolution = std::max(options.resolution, kLeastResolution);
  RequireFeasibleCount(0.5 * resolution * resolution);
  // Steps for a quarter turn, rounded up: a resolution of 10 gives 3, thus 12 for the full turn.
  return CSG::FromPolygons(
      RoundedBox(options.extent.Center(), inner, rounding, (resolution + 3) / 4));
}

CSG Polyhedron(const std::vector<Vec3>& points, const std::vector<Face>& faces) {
  constexpr std::string_view kTag = "CSGFactory.polyhedron";
  Polygons polygons;
  for (const Face& face : faces) {
    if (face.size() < 3) Raise(kTag, "a polyhedron face needs at least 3 points");
    std::vector<CSGVertex> vertices;
    // A face comes in clockwise seen from outside; reading it backwards gives the
    // counter-clockwise order that Cube uses too.
    for (auto point = face.rbegin(); point != face.rend(); ++point) {
      const int index = *point;
      if (index < 0 || index >= std::ssize(points)) {
        Raise(kTag, fmt::format("polyhedron has no point with the index {}", index));
      }
      vertices.push_back({points[index]});
    }
    polygons.emplace_back(std::move(vertices));
  }
  return CSG::FromPolygons(std::move(polygons));
}

}  // namespace tovimar::cad::CSGFactory
