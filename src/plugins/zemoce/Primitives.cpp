/*
 * Builds the kernel's basic solids, flat faces and curves with the Open CASCADE builders. The
 * building methods hand Shaped a name and a callback that makes the raw shape, so a failing
 * builder or check throws inside that callback. Angles arrive in degrees and become radians just
 * before the library takes them. Polygonal faces go through PolygonFace, while sketch curves with
 * a centre take it and their plane from CurveAxes.
 */
#include <numbers>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <GC_MakeArcOfHyperbola.hxx>
#include <GC_MakeArcOfParabola.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Hypr.hxx>
#include <gp_Parab.hxx>

#include "plugins/zemoce/Formats.h"
#include "plugins/zemoce/OccKernel.h"

namespace tovimar::zemoce {
namespace {

using std::numbers::pi;

double Radians(double degrees) { return degrees * pi / 180; }

gp_Pnt ToPoint(Point3 p) { return {p.x, p.y, p.z}; }

/// Axes whose main direction is Y, the world's up, at a height.
gp_Ax2 Upright(double y = 0) { return {gp_Pnt(0, y, 0), gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)}; }

/// The normal of a sketch plane; its curves lie in it.
gp_Dir PlaneNormal(std::string_view plane) {
  if (plane == "xy") return {0, 0, 1};
  if (plane == "yz") return {1, 0, 0};
  // Any other name, a misspelt one included, gives the ground plane, whose normal is Y.
  return {0, 1, 0};
}
// Must stay perpendicular to what PlaneNormal returns for the same name. The library derives the
// second axis as normal cross X, so a quarter turn ends on +Y for "xy", on +Z for "yz" and on -Z
// otherwise.
gp_Dir PlaneXDirection(std::string_view plane) {
  if (plane == "xy") return {1, 0, 0};
  if (plane == "yz") return {0, 1, 0};
  return {1, 0, 0};
}

// The first three numbers are the centre; at throws std::out_of_range when there are fewer.
gp_Ax2 CurveAxes(const Curve& curve) {
  const gp_Pnt centre(curve.numbers.at(0), curve.numbers.at(1), curve.numbers.at(2));
  return {centre, PlaneNormal(curve.plane), PlaneXDirection(curve.plane)};
}

/// A closed polygon's face.
TopoDS_Shape PolygonFace(std::span<const gp_Pnt> points) {
  BRepBuilderAPI_MakePolygon outline;
  for (const gp_Pnt& point : points) outline.Add(point);
  // Adds the edge from the last point back to the first, so callers do not repeat the first point.
  outline.Close();
  // The flag accepts flat outlines only. Points off a common plane leave the builder without a
  // result, and Shape then throws.
  return BRepBuilderAPI_MakeFace(outline.Wire(), true).Shape();
}

// Corners on a circle in the plane y = 0, from +X towards +Z. Four sides with radius 2 give
// (2,0,0), (0,0,2), (-2,0,0) and (0,0,-2), up to rounding. The radius reaches the corners, not the
// middles of the sides.
std::vector<gp_Pnt> RegularPoints(int sides, double radius) {
  std::vector<gp_Pnt> points;
  for (int k = 0; k < sides; ++k) {
    const double angle = 2 * pi * k / sides;
    points.emplace_back(radius * std::cos(angle), 0, radius * std::sin(angle));
  }
  return points;
}

}  // namespace

ShapePtr OccKernel::Null() const { return std::make_shared<OccShape>(); }

// Solids stand centred on the origin, with their axis along Y.

ShapePtr OccKernel::Box(double x, double y, double z) {
  return Shaped(
      "box", [&] { return BRepPrimAPI_MakeBox(gp_Pnt(-x / 2, -y / 2, -z / 2), x, y, z).Shape(); });
}

ShapePtr OccKernel::Cylinder(double radius, double height, double angle) {
  return Shaped("cylinder", [&] {
    // The base lies half the height below the origin, so height 10 spans y from -5 to 5. An angle
    // under 360 leaves a sector that starts at +X and turns towards -Z.
    return BRepPrimAPI_MakeCylinder(Upright(-height / 2), radius, height, Radians(angle)).Shape();
  });
}

ShapePtr OccKernel::Sphere(double radius, double angle1, double angle2, double angle3) {
  return Shaped("sphere", [&] {
    // The first two angles bound the latitude, counted from the equator, and the third is the turn
    // about Y. So -90, 90, 360 is the whole ball and 0, 90, 360 its upper half.
    return BRepPrimAPI_MakeSphere(Upright(), radius, Radians(angle1), Radians(angle2),
                                  Radians(angle3))
        .Shape();
  });
}

ShapePtr OccKernel::Cone(double topRadius, double bottomRadius, double height, double angle) {
  return Shaped("cone", [&] {
    // The library wants the radius at the base first, the reverse of this method's order. It
    // throws when the two radii are equal.
    return BRepPrimAPI_MakeCone(Upright(-height / 2), bottomRadius, topRadius, height,
                                Radians(angle))
        .Shape();
  });
}

ShapePtr OccKernel::Torus(double radius1, double radius2, double angle1, double angle2,
                          double angle3) {
  return Shaped("torus", [&] {
    // radius1 runs from the Y axis to the middle of the tube and radius2 is the tube's own. The
    // first two angles bound the tube's cross-section, the third the turn about Y.
    return BRepPrimAPI_MakeTorus(Upright(), radius1, radius2, Radians(angle1), Radians(angle2),
                                 Radians(angle3))
        .Shape();
  });
}

ShapePtr OccKernel::Prism(int sides, double radius, double height) {
  return Shaped("prism", [&] {
    // Fewer than three sides cannot enclose an area, so such a count becomes a triangle.
    std::vector<gp_Pnt> points = RegularPoints(std::max(sides, 3), radius);
    // The base drops by half the height before the upward sweep, which leaves the solid centred.
    for (gp_Pnt& point : points) point.SetY(-height / 2);
    return BRepPrimAPI_MakePrism(PolygonFace(points), gp_Vec(0, height, 0)).Shape();
  });
}

ShapePtr OccKernel::Wedge(const std::array<double, 10>& v) {
  return Shaped("wedge", [&] {
    // The library measures the top face from the base's low corner.
    const gp_Ax2 corner(gp_Pnt(v[0], v[1], v[2]), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    // Entries 0 to 2 and 5 to 7 are the low and high corners; 3, 4 and 8, 9 bound the top face in
    // x and z. With the base from -5 to 5 and the top from -2 to 2, the sizes are 10 and the top
    // runs from 3 to 7. The wedge stays where its numbers put it, not centred.
    return BRepPrimAPI_MakeWedge(corner, v[5] - v[0], v[6] - v[1], v[7] - v[2], v[3] - v[0],
                                 v[4] - v[2], v[8] - v[0], v[9] - v[2])
        .Shape();
  });
}

ShapePtr OccKernel::Ellipsoid(double ry, double rx, double rz, double angle1, double angle2,
                              double angle3) {
  return Shaped("ellipsoid", [&] {
    // The angles cut the unit sphere before it is stretched, so they are not angles on the
    // finished ellipsoid.
    const TopoDS_Shape unit =
        BRepPrimAPI_MakeSphere(Upright(), 1, Radians(angle1), Radians(angle2), Radians(angle3))
            .Shape();
    gp_GTrsf stretch;
    // Note the parameter order: the first radius, ry, belongs to the Y axis. Unequal factors are
    // more than a gp_Trsf can hold, hence the general transform.
    stretch.SetValue(1, 1, rx);
    stretch.SetValue(2, 2, ry);
    stretch.SetValue(3, 3, rz);
    return BRepBuilderAPI_GTransform(unit, stretch, true).Shape();
  });
}

ShapePtr OccKernel::Line(Point3 from, Point3 to) {
  return Shaped("line",
                [&] { return BRepBuilderAPI_MakeEdge(ToPoint(from), ToPoint(to)).Shape(); });
}

ShapePtr OccKernel::Plane(double length, double width) {
  return Shaped("plane", [&] {
    // The corners follow the outline in order; swapping two neighbours would make the edges cross.
    const gp_Pnt corners[] = {{-length / 2, 0, -width / 2},
                              {length / 2, 0, -width / 2},
                              {length / 2, 0, width / 2},
                              {-length / 2, 0, width / 2}};
    return PolygonFace(corners);
  });
}

ShapePtr OccKernel::Circle(double radius, double angle0, double angle1) {
  return Shaped("circle", [&] {
    // The result is an edge, not a disc.
    const gp_Circ circle(Upright(), radius);
    return BRepBuilderAPI_MakeEdge(circle, Radians(angle0), Radians(angle1)).Shape();
  });
}

ShapePtr OccKernel::Ellipse(double radius1, double radius2, double angle0, double angle1) {
  return Shaped("ellipse", [&] {
    gp_Ax2 axes = Upright();
    // The library refuses a major radius below the minor one. For radii 2 and 5 the major radius
    // becomes 5 and its axis turns to Z, so the curve still reaches 2 along X and 5 along Z.
    if (radius1 < radius2) {
      std::swap(radius1, radius2);
      axes.SetXDirection(gp_Dir(0, 0, 1));
    }
    const gp_Elips ellipse(axes, radius1, radius2);
    return BRepBuilderAPI_MakeEdge(ellipse, Radians(angle0), Radians(angle1)).Shape();
  });
}

ShapePtr OccKernel::RegularPolygon(int sides, double radius) {
  return Shaped("regular polygon",
                [&] { return PolygonFace(RegularPoints(std::max(sides, 3), radius)); });
}

ShapePtr OccKernel::Polygon(std::span<const Point3> points) {
  return Shaped("polygon", [&] {
    std::vector<gp_Pnt> corners;
    for (const Point3& point : points) corners.push_back(ToPoint(point));
    if (corners.size() < 3) throw Standard_Failure("a polygon needs three points");
    return PolygonFace(corners);
  });
}

ShapePtr OccKernel::Text(std::string_view text, const std::string& fontPath, double size,
                         double height) {
  return Shaped("text", [&] { return FileFormats().Text(text, fontPath, size, height); });
}

ShapePtr OccKernel::CurveShape(const Curve& curve) {
  return Shaped("curve", [&]() -> TopoDS_Shape {
    const auto& n = curve.numbers;
    // Reads two neighbouring entries as an angular range. A circle has one radius, so its range
    // starts at entry 4; an ellipse has two, so it starts at 5.
    const auto range = [&](std::size_t first) {
      return std::pair(Radians(n.at(first)), Radians(n.at(first + 1)));
    };
    // Arcs run counter-clockwise seen from the plane's normal; the flag turns them the other way.
    const auto arc = [&](const Handle(Geom_Curve) & full, std::size_t first) {
      auto [u, v] = range(first);
      // These curves are periodic, so an end below the start is carried one period on: 0 and 90
      // swapped give the edge from 90 to 360.
      if (curve.emulateCCWXY) std::swap(u, v);
      return BRepBuilderAPI_MakeEdge(full, u, v).Shape();
    };
    switch (curve.kind) {
      case Curve::Kind::Point:
        return BRepBuilderAPI_MakeVertex(gp_Pnt(n.at(0), n.at(1), n.at(2))).Shape();
      case Curve::Kind::LineSegment:
        return BRepBuilderAPI_MakeEdge(gp_Pnt(n.at(0), n.at(1), n.at(2)),
                                       gp_Pnt(n.at(3), n.at(4), n.at(5)))
            .Shape();
      case Curve::Kind::Circle:
        return BRepBuilderAPI_MakeEdge(gp_Circ(CurveAxes(curve), n.at(3))).Shape();
      case Curve::Kind::ArcOfCircle:
        return arc(new Geom_Circle(CurveAxes(curve), n.at(3)), 4);
      case Curve::Kind::Ellipse:
        return BRepBuilderAPI_MakeEdge(gp_Elips(CurveAxes(curve), n.at(3), n.at(4))).Shape();
      case Curve::Kind::ArcOfEllipse:
        return arc(new Geom_Ellipse(CurveAxes(curve), n.at(3), n.at(4)), 5);
      case Curve::Kind::ArcOfHyperbola: {
        // These bounds are parameters of an open curve, not angles, so they are neither converted
        // to radians nor swapped by the flag.
        auto [u, v] = std::pair(n.at(5), n.at(6));
        return BRepBuilderAPI_MakeEdge(gp_Hypr(CurveAxes(curve), n.at(3), n.at(4)), u, v).Shape();
      }
      case Curve::Kind::ArcOfParabola: {
        // The same holds here, one entry earlier, since a parabola has a single focal length.
        auto [u, v] = std::pair(n.at(4), n.at(5));
        return BRepBuilderAPI_MakeEdge(gp_Parab(CurveAxes(curve), n.at(3)), u, v).Shape();
      }
      case Curve::Kind::Bezier: {
        if (curve.poles.size() < 2) throw Standard_Failure("a curve needs two poles");
        // The library's arrays count from 1, hence the shift by one when the poles are copied.
        TColgp_Array1OfPnt poles(1, static_cast<int>(curve.poles.size()));
        for (int i = 0; i < poles.Length(); ++i) poles.SetValue(i + 1, ToPoint(curve.poles[i]));
        return BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(poles))).Shape();
      }
      case Curve::Kind::BSpline: {
        const int count = static_cast<int>(curve.poles.size());
        if (count < 2) throw Standard_Failure("a curve needs two poles");
        TColgp_Array1OfPnt poles(1, count);
        TColStd_Array1OfReal weights(1, count);
        for (int i = 0; i < count; ++i) {
          poles.SetValue(i + 1, ToPoint(curve.poles[i]));
          // Poles beyond the end of the weights count as 1: four poles with the single weight 2
          // get 2, 1, 1, 1.
          weights.SetValue(i + 1, i < std::ssize(curve.weights) ? curve.weights[i] : 1.0);
        }
        const int knotCount = static_cast<int>(curve.knots.size());
        TColStd_Array1OfReal knots(1, knotCount);
        TColStd_Array1OfInteger multiplicities(1, knotCount);
        for (int i = 0; i < knotCount; ++i) {
          knots.SetValue(i + 1, curve.knots[i]);
          // Each knot needs a multiplicity; at throws when the list is shorter than the knots.
          multiplicities.SetValue(i + 1, curve.multiplicities.at(i));
        }
        // The constructor throws unless the counts agree. A curve that is not periodic needs
        // multiplicities that sum to poles + degree + 1: four poles of degree 3 fit two knots of
        // multiplicity 4.
        return BRepBuilderAPI_MakeEdge(
                   Handle(Geom_Curve)(new Geom_BSplineCurve(poles, weights, knots, multiplicities,
                                                            curve.degree, curve.periodic)))
            .Shape();
      }
    }
    return {};
  });
}

}  // namespace tovimar::zemoce
