/*
 * Turns the arguments of a script call into a solid and wraps that in a new node. Sizes come from
 * an option table or, where a reader allows it, from plain arguments, with defaults for what is
 * left out. CSGFactory builds the solid, and SolidNode pairs it with the offset that stands for
 * its placement. A polyhedron has no such offset, since its points already say where it lies.
 */
#include "Mod/ZazOvuLibrary/services/SolidReaders.h"

#include "Mod/ZazOvuLibrary/csg/CSGFactory.h"
#include "Mod/ZazOvuLibrary/drawables/CSGModel.h"
#include "Mod/ZazOvuLibrary/services/Primitive.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Fields.h"
#include "engine/data/TableNotation.h"

namespace tovimar::cad {
namespace {

constexpr std::string_view kPolyhedronTag = "CSGFactory.polyhedron";

NodePtr SolidNode(std::optional<CSG> solid, std::string modelType, const Vec3& offset = {}) {
  return NodeWith(std::make_shared<CSGModel>(std::move(solid), std::move(modelType)), offset);
}

struct CylinderSizes {
  double r1 = 1;
  double r2 = 1;
  double h = 1;
  int fn = kDefaultResolution2D;
};

/// Of several ways to give one size, the later one here holds.
CylinderSizes ReadCylinderSizes(const Value& options, const Value& list) {
  // Each reading falls back on what the earlier ones left. With d = 10 and r1 = 2 the radii are
  // first 5 and 5, then 2 and 5.
  CylinderSizes sizes;
  if (const auto d = ParseOptionAsFloat(options, "d")) sizes.r1 = sizes.r2 = *d / 2;
  if (const auto r = ParseOptionAsFloat(options, "r")) sizes.r1 = sizes.r2 = *r;
  sizes.h = ParseOptionAsFloat(options, "h", sizes.h);
  sizes.r1 = ParseOptionAsFloat(options, "r1", sizes.r1);
  sizes.r2 = ParseOptionAsFloat(options, "r2", sizes.r2);
  if (const auto d1 = ParseOptionAsFloat(options, "d1")) sizes.r1 = *d1 / 2;
  if (const auto d2 = ParseOptionAsFloat(options, "d2")) sizes.r2 = *d2 / 2;
  // A list replaces all sizes read so far: {2, 1, 10} means r1 = 2, r2 = 1 and h = 10, and puts fn
  // back to its default. A fourth entry gives fn, but an fn among the options still wins, as it is
  // read last.
  if (const List entries = notation::Items(list); !entries.empty()) {
    const Vec3 given = Read3DVector(list, "sizes");
    sizes = {given[0], given[1], given[2]};
    if (entries.size() == 4) sizes.fn = ReadCount(entries[3], "fn");
  }
  sizes.fn = ParseOptionAsInt(options, "fn", sizes.fn);
  return sizes;
}

CSGFactory::Face ReadFace(const Value& indices) {
  CSGFactory::Face face;
  for (const Value& entry : notation::Items(indices)) {
    // An entry that does not convert to an int stops the whole polyhedron, so no face is built
    // with a corner left out.
    const auto index = FromValue<int>(entry);
    if (!index) {
      Raise(kPolyhedronTag,
            fmt::format("polyhedron has no point with the index {}", entry.ToString()));
    }
    face.push_back(*index);
  }
  return face;
}

}  // namespace

NodePtr ReadCube(Args arguments) {
  // The factory wants half sizes: a size of 10, 20, 30 becomes a radius of 5, 10, 15.
  const Vec3 half = Read3DVector(SizeOf(arguments[0]), "size") / 2.0;
  return SolidNode(CSGFactory::Cube({.radius = half}), "cube",
                   PlacementOffset(arguments[0], Offsets::Cornered(half), kSolidFlags));
}

NodePtr ReadSphere(Args arguments) {
  const Value& options = arguments[0];
  // A truthy argument that is not a table is the radius itself; otherwise the radius is the option
  // r, or 1.
  const bool isRadius = options.IsTruthy() && !IsTable(options);
  CSGFactory::SphereOptions sphere;
  sphere.radius = isRadius ? ReadNumber(options, "r") : ParseOptionAsFloat(options, "r", 1);
  sphere.resolution = ParseOptionAsInt(options, "fn", sphere.resolution);
  return SolidNode(CSGFactory::Sphere(sphere), "sphere",
                   PlacementOffset(options, Offsets::Round(Vec3(sphere.radius)), kSolidFlags));
}

NodePtr ReadCylinder(Args arguments) {
  const Value& options = arguments[0];
  // A missing argument passes here and leaves the sizes to the list or the defaults.
  if (options.IsTruthy() && !IsTable(options)) throw ModelError("cylinder should have a table");
  const auto [r1, r2, h, fn] = ReadCylinderSizes(options, arguments[1]);
  CSGFactory::CylinderOptions cylinder{
      .from = {}, .to = {0, h, 0}, .radiusStart = r1, .radiusEnd = r2, .resolution = fn};

  Vec3 offset{};
  // Only both ends together count. They then replace h and the placement options, while the radii
  // and fn still hold.
  if (options["from"].IsTruthy() && options["to"].IsTruthy()) {
    cylinder.from = Read3DVector(options["from"], "from");
    cylinder.to = Read3DVector(options["to"], "to");
  } else {
    // The wider end decides the uncentred shift in x and z: radii of 2 and 5 shift by 5, so
    // neither end reaches below zero there.
    const double widest = std::max(r1, r2);
    offset = PlacementOffset(options, {.centred = {0, -h / 2, 0}, .uncentred = {widest, 0, widest}},
                             kSolidFlags);
  }
  return SolidNode(CSGFactory::Cylinder(cylinder), "cylinder", offset);
}

NodePtr ReadPolyhedron(Args arguments) {
  const Value& options = arguments[0];
  if (!options["points"].IsTruthy()) Raise(kPolyhedronTag, "polyhedron needs 'points' arrays");
  // Triangles win when both are given.
  const Value& given = options[options["triangles"].IsTruthy() ? "triangles" : "polygons"];
  if (!IsTable(given)) Raise(kPolyhedronTag, "polyhedron needs 'polygons' or 'triangles' arrays");

  std::vector<CSGFactory::Face> faces;
  for (const Value& indices : notation::Items(given)) faces.push_back(ReadFace(indices));
  return SolidNode(CSGFactory::Polyhedron(Read3DVectorList(options["points"], "points"), faces),
                   "");
}

}  // namespace tovimar::cad
