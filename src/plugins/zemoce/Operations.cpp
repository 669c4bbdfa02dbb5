/*
 * Makes new shapes out of existing ones: sketches from curves, booleans, fillets and chamfers,
 * sweeps and mirror images. Each entry point gives Shaped a body that takes its operands through
 * Geometry(), so their matrices are already applied and the result lies in placed coordinates. The
 * helpers report trouble by throwing, which Shaped turns into a log line and a null shape. Fillets
 * and chamfers share two templates, one that picks edges by a choice and one that pairs edge
 * numbers with sizes. Booleans, roundings and revolutions can be stopped through Progress(), while
 * the prisms run to their end.
 */
#include <algorithm>
#include <numbers>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "plugins/zemoce/OccKernel.h"

namespace tovimar::zemoce {
namespace {

// Serves two kinds of test. Compared with a cosine near 1 it allows about 0.0014 radians, since 1
// - cos(0.0014) is just under 1e-6; compared with a cosine near 0, or as an angle, it allows only
// 1e-6 radians.
constexpr double kParallel = 1e-6;

// A seam is where a closed surface meets itself, like the line up the side of a cylinder; it is no
// corner that could be rounded. IsClosed goes by the surface, which another face may share, so the
// inner loop confirms that the edge belongs to this face. IsSame ignores the orientation.
bool IsSeam(const TopoDS_Edge& edge, const TopoDS_Shape& shape) {
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    if (BRep_Tool::IsClosed(edge, TopoDS::Face(faces.Current()))) {
      for (TopExp_Explorer own(faces.Current(), TopAbs_EDGE); own.More(); own.Next()) {
        if (own.Current().IsSame(edge)) return true;
      }
    }
  }
  return false;
}

/// Whether an edge runs along the axis or lies in a plane with the normal.
bool Matches(const TopoDS_Edge& edge, const EdgeChoice& choice) {
  const BRepAdaptor_Curve curve(edge);
  const gp_Vec mask(choice.axisMask[0], choice.axisMask[1], choice.axisMask[2]);
  const gp_Vec normal(choice.planeNormal[0], choice.planeNormal[1], choice.planeNormal[2]);
  if (curve.GetType() == GeomAbs_Line) {
    const gp_Dir direction = curve.Line().Direction();
    for (int axis = 1; axis <= 3; ++axis) {
      // The mask's numbers act as flags, and the sign of the direction is ignored: the mask (0, 1,
      // 0) takes lines along +Y and -Y.
      if (mask.Coord(axis) != 0 && std::abs(std::abs(direction.Coord(axis)) - 1) < kParallel) {
        return true;
      }
    }
    // A line at right angles to the normal lies in some plane with that normal, at whatever
    // height. A zero normal switches this test off.
    return normal.Magnitude() > 0 &&
           std::abs(gp_Vec(direction).Dot(normal.Normalized())) < kParallel;
  }
  // The axis mask counts only for straight lines, so a curve without a plane normal is never
  // chosen. The test must also come before gp_Dir, as a zero vector has no direction.
  if (normal.Magnitude() == 0) return false;
  const gp_Dir up(normal);
  // A circle or ellipse lies in such a plane when its axis runs along the normal, either way
  // round.
  switch (curve.GetType()) {
    case GeomAbs_Circle:
      return curve.Circle().Axis().Direction().IsParallel(up, kParallel);
    case GeomAbs_Ellipse:
      return curve.Ellipse().Axis().Direction().IsParallel(up, kParallel);
    default: {
      // Any other curve: all of it at one height along the normal.
      const double first = gp_Vec(curve.Value(curve.FirstParameter()).XYZ()).Dot(up);
      // Compares eight further points with the start, the last being the end of the curve: for
      // parameters 0 to 4 they are 0.5, 1 and so on up to 4. This is a sampling, not a proof of
      // flatness.
      for (int step = 1; step <= 8; ++step) {
        const double u =
            curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * step / 8;
        if (std::abs(gp_Vec(curve.Value(u).XYZ()).Dot(up) - first) > 1e-7) return false;
      }
      return true;
    }
  }
}

/// The edges that a fillet or chamfer takes, by number or by direction.
std::vector<TopoDS_Edge> ChooseEdges(const TopoDS_Shape& shape, const EdgeChoice& choice) {
  // The map holds each edge once, although two faces share it, and numbers them from 1 in the
  // order of the walk. Edge numbers from callers refer to this order, so they are valid only for
  // the shape they were taken from.
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(shape, TopAbs_EDGE, all);
  std::vector<TopoDS_Edge> chosen;
  // Numbers take precedence over axis and normal, and they skip the seam test. Those out of range
  // are dropped: on a box with 12 edges, {0, 3, 13} leaves edge 3.
  if (!choice.edges.empty()) {
    for (int number : choice.edges) {
      if (number >= 1 && number <= all.Extent()) chosen.push_back(TopoDS::Edge(all(number)));
    }
    return chosen;
  }
  for (int i = 1; i <= all.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(all(i));
    // A degenerated edge, such as the pole of a sphere, has no curve in space, so it has to be
    // sorted out before Matches looks at its curve.
    if (BRep_Tool::Degenerated(edge) || IsSeam(edge, shape)) continue;
    if (Matches(edge, choice)) chosen.push_back(edge);
  }
  return chosen;
}

// Takes the common base of the makers, so fillets, prisms and revolutions all end here. Without a
// progress argument the build cannot be stopped.
TopoDS_Shape Checked(BRepBuilderAPI_MakeShape& maker,
                     const Message_ProgressRange& progress = Message_ProgressRange()) {
  maker.Build(progress);
  if (!maker.IsDone()) throw Standard_Failure("the operation did not complete");
  return maker.Shape();
}

/// A fillet or chamfer of the same size on every chosen edge.
template <typename Maker>
TopoDS_Shape RoundChosen(const Shape& shape, double size, const EdgeChoice& choice,
                         const Message_ProgressRange& progress) {
  // Fetched once, because the maker knows only the edges of the very shape it was given, and a
  // second Geometry() could return a copy with other edges.
  const TopoDS_Shape solid = Geometry(shape);
  Maker maker(solid);
  const auto edges = ChooseEdges(solid, choice);
  // An empty choice counts as a failure, so the caller gets a null shape and not the unrounded
  // one.
  if (edges.empty()) throw Standard_Failure("no edge is chosen");
  // Both makers offer Add(size, edge), which lets one template serve a fillet's radius and a
  // chamfer's distance.
  for (const TopoDS_Edge& edge : edges) maker.Add(size, edge);
  return Checked(maker, progress);
}

/// Each numbered edge with a size of its own.
template <typename Maker>
TopoDS_Shape RoundNumbered(const Shape& shape, std::span<const int> edges,
                           std::span<const double> sizes, const Message_ProgressRange& progress) {
  const TopoDS_Shape solid = Geometry(shape);
  // Unlike RoundChosen, an empty list here is a valid request and returns the shape unchanged.
  if (edges.empty()) return solid;
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(solid, TopAbs_EDGE, all);
  Maker maker(solid);
  // Edges and sizes pair up by position, and the shorter list ends the loop: edges {5, 9, 11} with
  // sizes {1, 2} round edge 5 by 1 and edge 9 by 2 and leave 11 alone.
  for (std::size_t i = 0; i < edges.size() && i < sizes.size(); ++i) {
    if (edges[i] >= 1 && edges[i] <= all.Extent()) maker.Add(sizes[i], TopoDS::Edge(all(edges[i])));
  }
  return Checked(maker, progress);
}

// Also measures a compound of faces, as the booleans in Sketch return; an empty one has area 0.
double Area(const TopoDS_Shape& face) {
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(face, properties);
  return std::abs(properties.Mass());
}

}  // namespace

// Collects the edges of all curves, joins them into wires and combines the closed flat outlines
// into one region. Wires that form no face are kept as they are, in a compound, alongside the
// region if there is one.
ShapePtr OccKernel::Sketch(std::span<const ShapePtr> curves) {
  return Shaped("sketch", [&]() -> TopoDS_Shape {
    Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
    for (const ShapePtr& curve : curves) {
      for (TopExp_Explorer each(Geometry(*curve), TopAbs_EDGE); each.More(); each.Next()) {
        edges->Append(each.Current());
      }
    }
    if (edges->IsEmpty()) throw Standard_Failure("the sketch has no curves");
    Handle(TopTools_HSequenceOfShape) wires;
    // Ends up to 1e-6 apart are joined; false means that the edges need not share a vertex.
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, false, wires);

    std::vector<TopoDS_Shape> faces;
    BRep_Builder builder;
    TopoDS_Compound open;
    builder.MakeCompound(open);
    bool anyOpen = false;
    for (int i = 1; i <= wires->Length(); ++i) {
      const TopoDS_Wire wire = TopoDS::Wire(wires->Value(i));
      // The second argument accepts only flat wires, so a closed but twisted outline lands among
      // the open ones.
      BRepBuilderAPI_MakeFace face(wire, true);
      if (wire.Closed() && face.IsDone()) {
        faces.push_back(face.Shape());
      } else {
        builder.Add(open, wire);
        anyOpen = true;
      }
    }
    if (faces.empty()) return open;
    // Outlines inside a larger one are holes in it.
    std::sort(faces.begin(), faces.end(),
              [](const TopoDS_Shape& a, const TopoDS_Shape& b) { return Area(a) > Area(b); });
    // Starts from the largest outline, so that an outer border is in the region before anything
    // inside it is looked at.
    TopoDS_Shape region = faces.front();
    for (std::size_t i = 1; i < faces.size(); ++i) {
      const TopoDS_Shape inside = BRepAlgoAPI_Common(region, faces[i], Progress()).Shape();
      // An outline that lies almost wholly in the current region is cut out, any other is added.
      // In a 10 by 10 square, a 4 by 4 outline overlaps by 16, more than 15.984, and leaves 84; a
      // 2 by 2 outline within that hole then overlaps by 0 and is added as an island, giving 88.
      const bool hole = Area(inside) > 0.999 * Area(faces[i]);
      region = hole ? BRepAlgoAPI_Cut(region, faces[i], Progress()).Shape()
                    : BRepAlgoAPI_Fuse(region, faces[i], Progress()).Shape();
    }
    if (!anyOpen) return region;
    builder.Add(open, region);
    return open;
  });
}

ShapePtr OccKernel::Boolean(Op op, const Shape& a, const Shape& b) {
  return Shaped("boolean", [&]() -> TopoDS_Shape {
    const TopoDS_Shape first = Geometry(a), second = Geometry(b);
    if (first.IsNull() || second.IsNull()) throw Standard_Failure("an operand is null");
    switch (op) {
      case Op::Union: {
        BRepAlgoAPI_Fuse fuse(first, second, Progress());
        // Errors are tested first, so that only a valid result is simplified.
        if (fuse.HasErrors()) throw Standard_Failure("the union failed");
        // Merges neighbouring faces and edges that lie on the same surface or curve, so two boxes
        // set side by side show no dividing line. Edge numbers must be taken from the simplified
        // shape.
        fuse.SimplifyResult();
        return fuse.Shape();
      }
      case Op::Difference: {
        BRepAlgoAPI_Cut cut(first, second, Progress());
        if (cut.HasErrors()) throw Standard_Failure("the difference failed");
        cut.SimplifyResult();
        return cut.Shape();
      }
      case Op::Intersection: {
        BRepAlgoAPI_Common common(first, second, Progress());
        if (common.HasErrors()) throw Standard_Failure("the intersection failed");
        return common.Shape();
      }
    }
    // Reached only for a value outside the three cases; it gives a null shape without a log line.
    return {};
  });
}

ShapePtr OccKernel::Fillet(const Shape& shape, double radius, const EdgeChoice& choice) {
  return Shaped("fillet", [&] {
    return RoundChosen<BRepFilletAPI_MakeFillet>(shape, radius, choice, Progress());
  });
}

ShapePtr OccKernel::Chamfer(const Shape& shape, double distance, const EdgeChoice& choice) {
  return Shaped("chamfer", [&] {
    return RoundChosen<BRepFilletAPI_MakeChamfer>(shape, distance, choice, Progress());
  });
}

ShapePtr OccKernel::FilletEdges(const Shape& shape, std::span<const int> edges,
                                std::span<const double> values) {
  return Shaped("fillet", [&] {
    return RoundNumbered<BRepFilletAPI_MakeFillet>(shape, edges, values, Progress());
  });
}

ShapePtr OccKernel::ChamferEdges(const Shape& shape, std::span<const int> edges,
                                 std::span<const double> values) {
  return Shaped("chamfer", [&] {
    return RoundNumbered<BRepFilletAPI_MakeChamfer>(shape, edges, values, Progress());
  });
}

ShapePtr OccKernel::Extrude(const Shape& shape, double height) {
  return Shaped("extrude", [&] {
    // The sweep always runs along Y; a negative height goes downwards.
    BRepPrimAPI_MakePrism prism(Geometry(shape), gp_Vec(0, height, 0));
    return Checked(prism);
  });
}

ShapePtr OccKernel::ExtrudeShape(const Shape& shape, double length, bool autoCheckDirection,
                                 Point3 direction, bool solid) {
  return Shaped("extrude", [&] {
    // Reduced to unit length, so that only `length` sets the distance: direction (0, 2, 0) with
    // length 5 sweeps by (0, 5, 0).
    gp_Vec along = gp_Vec(direction.x, direction.y, direction.z).Normalized();
    TopoDS_Shape profile = Geometry(shape);
    if (autoCheckDirection) {
      // A profile that lies along the direction is swept along its own normal instead.
      const BRepLib_FindSurface plane(profile, -1, true);
      // Applies to every flat profile, whatever its angle to the direction, which then only picks
      // the side of the plane. A profile on the xz plane with direction (1, -1, 0) is swept along
      // (0, -1, 0). Other profiles keep the given direction.
      if (plane.Found() && plane.Surface()->IsKind(STANDARD_TYPE(Geom_Plane))) {
        gp_Vec normal(Handle(Geom_Plane)::DownCast(plane.Surface())->Pln().Axis().Direction());
        along = normal.Dot(along) < 0 ? -normal : normal;
      }
    }
    along *= length;
    if (!solid) {
      // Only the outlines sweep, into walls.
      BRep_Builder builder;
      // Sweeping a wire gives faces, where sweeping a face would give a solid. A face with a hole
      // therefore yields outer and inner walls.
      TopoDS_Compound wires;
      builder.MakeCompound(wires);
      for (TopExp_Explorer each(profile, TopAbs_WIRE); each.More(); each.Next()) {
        builder.Add(wires, each.Current());
      }
      profile = wires;
    }
    BRepPrimAPI_MakePrism prism(profile, along);
    TopoDS_Shape swept = Checked(prism);
    // A negative volume means that the solid's faces point inwards, so it is turned inside out.
    // Walls enclose no solid and skip this.
    if (autoCheckDirection && solid) {
      GProp_GProps properties;
      BRepGProp::VolumeProperties(swept, properties);
      if (properties.Mass() < 0) swept.Reverse();
    }
    return swept;
  });
}

ShapePtr OccKernel::Revolve(const Shape& shape, Point3 axis, double angle) {
  return Shaped("revolve", [&] {
    // The axis passes through the origin whatever the shape's position, and the angle comes in
    // degrees: 90 becomes about 1.5708 radians.
    const gp_Ax1 line(gp::Origin(), gp_Dir(axis.x, axis.y, axis.z));
    BRepPrimAPI_MakeRevol revolution(Geometry(shape), line, angle * std::numbers::pi / 180);
    return Checked(revolution, Progress());
  });
}

ShapePtr OccKernel::Mirror(const Shape& shape, Point3 point, Point3 normal) {
  return Shaped("mirror", [&] {
    gp_Trsf reflection;
    // The Ax2 stands for a plane here, the one through the point at right angles to the normal.
    // With the origin and normal (1, 0, 0), (2, 3, 4) goes to (-2, 3, 4).
    reflection.SetMirror(
        gp_Ax2(gp_Pnt(point.x, point.y, point.z), gp_Dir(normal.x, normal.y, normal.z)));
    // The last argument copies the geometry, so the mirror image shares none with the original.
    return BRepBuilderAPI_Transform(Geometry(shape), reflection, true).Shape();
  });
}

}  // namespace tovimar::zemoce
