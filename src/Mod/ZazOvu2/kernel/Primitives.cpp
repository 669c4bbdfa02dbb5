/*
 * Turns a script class name and a loose list of values into kernel shapes. Two static tables, one
 * of primitives and one of curves, map class names to recipes; CreateShapeNodeOfClass picks the
 * node type from them, and SetValue looks the name up again when values arrive. A primitive is
 * built in SetValue and so needs a loaded kernel there. A curve just records its data in SetValue
 * and reaches the kernel in ToShape, which AttachGeometry and the sketch call.
 */
#include "Mod/ZazOvu2/kernel/Primitives.h"

#include <functional>

#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"

namespace tovimar::zazovu2 {
namespace {

using zemoce::Kernel;
using Build = std::function<ShapePtr(Kernel&, const List&)>;

// Short lists and values that are not numbers both end in the fallback, so trailing sizes can be
// left out: box values of (5) give 5, 10, 10.
double Number(const List& values, std::size_t index, double fallback = 0) {
  return index < values.size() ? values[index].ToNumber().value_or(fallback) : fallback;
}
int Whole(const List& values, std::size_t index, int fallback, std::string_view call,
          std::string_view name) {
  return WholeArgument(call, name, Number(values, index, fallback));
}
/// Edge numbers and the like, which pick parts; one that is no number picks nothing.
std::vector<int> Wholes(const Value& list) {
  std::vector<int> numbers;
  for (const Value& item : list.Items()) numbers.push_back(Pick(item.ToNumber().value_or(0)));
  return numbers;
}
std::vector<double> Numbers(const Value& list) {
  std::vector<double> numbers;
  for (const Value& item : list.Items()) numbers.push_back(item.ToNumber().value_or(0));
  return numbers;
}
zemoce::Point3 PointOf(const Value& value) {
  // Accepts a point as a list or as fields x, y and z; a coordinate that is not a number becomes
  // 0.
  if (value.IsList()) {
    return {value.At(0).ToNumber().value_or(0), value.At(1).ToNumber().value_or(0),
            value.At(2).ToNumber().value_or(0)};
  }
  return {value["x"].ToNumber().value_or(0), value["y"].ToNumber().value_or(0),
          value["z"].ToNumber().value_or(0)};
}

/// Sizes, then the count of edges, the edge numbers and their radii or distances.
template <typename Make, typename Round>
Build Rounded(std::size_t sizes, Make make, Round round) {
  // Captures by value, as the returned function lives on in the static table after make and round
  // have gone.
  return [=](Kernel& kernel, const List& v) {
    ShapePtr shape = make(kernel, v);
    // The count at index sizes is not read; the length of the edge list decides. For a box sizes
    // is 3, so the edges are at 4 and the amounts at 5; for a cone they are at 5 and 6.
    const auto edges = Wholes(sizes + 1 < v.size() ? v[sizes + 1] : Value());
    const auto amounts = Numbers(sizes + 2 < v.size() ? v[sizes + 2] : Value());
    if (edges.empty() || shape->IsNull()) return shape;
    return std::invoke(round, kernel, *shape, edges, amounts);
  };
}

const std::map<std::string, Build, std::less<>>& Primitives() {
  const auto box = [](Kernel& k, const List& v) {
    return k.Box(Number(v, 0, 10), Number(v, 1, 10), Number(v, 2, 10));
  };
  const auto cylinder = [](Kernel& k, const List& v) {
    return k.Cylinder(Number(v, 0, 2), Number(v, 1, 10), Number(v, 2, 360));
  };
  const auto cone = [](Kernel& k, const List& v) {
    return k.Cone(Number(v, 0, 2), Number(v, 1, 4), Number(v, 2, 10), Number(v, 3, 360));
  };
  const auto fillet = [](Kernel& k, const zemoce::Shape& s, const std::vector<int>& e,
                         const std::vector<double>& a) { return k.FilletEdges(s, e, a); };
  const auto chamfer = [](Kernel& k, const zemoce::Shape& s, const std::vector<int>& e,
                          const std::vector<double>& a) { return k.ChamferEdges(s, e, a); };
  // Built once, on the first call. CreateShapeNodeOfClass, ShapeNodeClassNames and
  // PrimitiveNode::SetValue read this same table, so one entry serves all three.
  static const std::map<std::string, Build, std::less<>> table = {
      {"ShapeNodeBox", box},
      {"ShapeNodeFilletBox", Rounded(3, box, fillet)},
      {"ShapeNodeChamferBox", Rounded(3, box, chamfer)},
      {"ShapeNodeCylinder", cylinder},
      {"ShapeNodeFilletCylinder", Rounded(3, cylinder, fillet)},
      {"ShapeNodeChamferCylinder", Rounded(3, cylinder, chamfer)},
      {"ShapeNodeCone", cone},
      {"ShapeNodeFilletCone", Rounded(4, cone, fillet)},
      {"ShapeNodeChamferCone", Rounded(4, cone, chamfer)},
      {"ShapeNodeSphere",
       [](Kernel& k, const List& v) {
         return k.Sphere(Number(v, 0, 5), Number(v, 1, -90), Number(v, 2, 90), Number(v, 3, 360));
       }},
      {"ShapeNodeTorus",
       [](Kernel& k, const List& v) {
         return k.Torus(Number(v, 0, 10), Number(v, 1, 2), Number(v, 2, -180), Number(v, 3, 180),
                        Number(v, 4, 360));
       }},
      {"ShapeNodePrism",
       [](Kernel& k, const List& v) {
         return k.Prism(Whole(v, 0, 6, "prism", "sides"), Number(v, 1, 2), Number(v, 2, 10));
       }},
      {"ShapeNodeWedge",
       [](Kernel& k, const List& v) {
         // Without sizes, a ramp of 10 by 10 by 10, as large as the default cube: all zeros would
         // be no solid at all.
         constexpr std::array<double, 10> kRamp = {0, 0, 0, 0, 0, 10, 10, 10, 10, 0};
         std::array<double, 10> values{};
         // Falls back entry by entry: a list holding just 5 gives 5, 0, 0, 0, 0, 10, 10, 10, 10,
         // 0.
         for (std::size_t i = 0; i < values.size(); ++i) values[i] = Number(v, i, kRamp[i]);
         return k.Wedge(values);
       }},
      {"ShapeNodeEllipsoid",
       [](Kernel& k, const List& v) {
         return k.Ellipsoid(Number(v, 0, 1), Number(v, 1, 1), Number(v, 2, 1), Number(v, 3, -90),
                            Number(v, 4, 90), Number(v, 5, 360));
       }},
      {"ShapeNodeBrep",
       [](Kernel& k, const List& v) { return k.ImportBrep(v.empty() ? "" : v[0].TextOr()); }},
      {"ShapeNodeLine",
       [](Kernel& k, const List& v) {
         return k.Line({Number(v, 0), Number(v, 1), Number(v, 2)},
                       {Number(v, 3), Number(v, 4), Number(v, 5)});
       }},
      {"ShapeNodePlane",
       [](Kernel& k, const List& v) { return k.Plane(Number(v, 0, 10), Number(v, 1, 10)); }},
      {"ShapeNodeCircle",
       [](Kernel& k, const List& v) {
         return k.Circle(Number(v, 0, 2), Number(v, 1, 0), Number(v, 2, 360));
       }},
      {"ShapeNodeEllipse",
       [](Kernel& k, const List& v) {
         return k.Ellipse(Number(v, 0, 4), Number(v, 1, 2), Number(v, 2, 0), Number(v, 3, 360));
       }},
      {"ShapeNodeRegularPolygon",
       [](Kernel& k, const List& v) {
         return k.RegularPolygon(Whole(v, 0, 6, "regularPolygon", "sides"), Number(v, 1, 2));
       }},
      {"ShapeNodePolygon",
       [](Kernel& k, const List& v) {
         std::vector<zemoce::Point3> points;
         if (!v.empty()) {
           for (const Value& point : v[0].Items()) points.push_back(PointOf(point));
         }
         return k.Polygon(points);
       }},
      {"ShapeNodeText",
       [](Kernel& k, const List& v) {
         return k.Text(v.empty() ? "" : v[0].TextOr(), v.size() > 1 ? v[1].TextOr() : "",
                       Number(v, 2, 1), Number(v, 3, 0.1));
       }},
  };
  return table;
}

// Layout of a curve class's value list, where numbers is also the index of the plane. An arc of a
// circle has 7 and true: values 0 to 5 are its numbers, 6 is the flag and 7 the plane. For Bezier
// and BSpline the field just places the plane, at 2 and 7, since their leading values include
// lists.
struct CurveClass {
  zemoce::Curve::Kind kind;
  /// How many numbers come before the plane, and whether the last of them is the direction flag.
  std::size_t numbers;
  bool flag;
};

const std::map<std::string, CurveClass, std::less<>>& CurveClasses() {
  using Kind = zemoce::Curve::Kind;
  static const std::map<std::string, CurveClass, std::less<>> table = {
      {"GeomPointNode", {Kind::Point, 3, false}},
      {"GeomLineSegmentNode", {Kind::LineSegment, 6, false}},
      {"GeomArcOfCircleNode", {Kind::ArcOfCircle, 7, true}},
      {"GeomCircleNode", {Kind::Circle, 4, false}},
      {"GeomArcOfEllipseNode", {Kind::ArcOfEllipse, 8, true}},
      {"GeomEllipseNode", {Kind::Ellipse, 5, false}},
      {"GeomArcOfHyperbolaNode", {Kind::ArcOfHyperbola, 8, true}},
      {"GeomArcOfParabolaNode", {Kind::ArcOfParabola, 7, true}},
      {"GeomBezierCurveNode", {Kind::Bezier, 2, false}},
      {"GeomBSplineCurveNode", {Kind::BSpline, 7, false}},
  };
  return table;
}

}  // namespace

void PrimitiveNode::SetValue(const List& values) {
  const auto found = Primitives().find(typeName_);
  if (found == Primitives().end()) return;
  // The kernel is fetched and the shape built before the drawable is replaced, so an exception
  // leaves the old one in place. The new model starts without a skin.
  SetDrawable(std::make_shared<ShapeModel>(found->second(CurrentKernel(), values)));
}

void CurveNode::SetValue(const List& values) {
  const auto found = CurveClasses().find(typeName_);
  if (found == CurveClasses().end()) return;
  const CurveClass& kind = found->second;
  // Starting from a fresh Curve drops the poles and numbers of an earlier call, which the
  // push_backs below would otherwise extend.
  curve_ = {.kind = kind.kind};
  if (values.size() > kind.numbers) curve_.plane = values[kind.numbers].TextOr("xz");
  using Kind = zemoce::Curve::Kind;
  if (kind.kind == Kind::Bezier || kind.kind == Kind::BSpline) {
    for (const Value& pole : values.empty() ? List() : values[0].Items()) {
      curve_.poles.push_back(PointOf(pole));
    }
    if (kind.kind == Kind::BSpline) {
      // Values 1 to 5 are weights, knots, multiplicities, degree and the periodic flag; a list
      // left out becomes empty, and a missing degree becomes 3.
      curve_.weights = Numbers(values.size() > 1 ? values[1] : Value());
      curve_.knots = Numbers(values.size() > 2 ? values[2] : Value());
      curve_.multiplicities = Wholes(values.size() > 3 ? values[3] : Value());
      curve_.degree = Whole(values, 4, 3, "curve", "degree");
      curve_.periodic = values.size() > 5 && values[5].IsTruthy();
    }
    // The curve's numbers stay empty for these two kinds, which is why ToShape also looks at the
    // poles.
    return;
  }
  // The direction flag is counted in the layout but stored apart, so an arc of a circle stores 6
  // numbers. Omitted ones are stored as 0, so the count is complete even for a short list.
  const std::size_t count = kind.flag ? kind.numbers - 1 : kind.numbers;
  for (std::size_t i = 0; i < count; ++i) curve_.numbers.push_back(Number(values, i));
  curve_.emulateCCWXY = kind.flag && values.size() > count && values[count].IsTruthy();
}

ShapePtr CurveNode::ToShape() const {
  // Holds before SetValue has filled the curve and for a Bezier or BSpline without poles; the
  // kernel is then not needed.
  if (curve_.numbers.empty() && curve_.poles.empty()) return nullptr;
  return CurrentKernel().CurveShape(curve_);
}

void CurveNode::AttachGeometry() {
  if (ShapePtr shape = ToShape()) SetDrawable(std::make_shared<ShapeModel>(std::move(shape)));
}

ShapePtr SketchNode::ToShape() const {
  std::vector<ShapePtr> curves;
  for (const auto& child : Children()) {
    const auto* curve = dynamic_cast<const CurveNode*>(child.get());
    if (!curve) continue;
    // A curve moved inside the sketch takes its place there.
    if (ShapePtr shape = curve->ToShape()) {
      // The local matrix leaves out the sketch's own transform and those above it.
      shape->SetMatrix(child->GetLocalMatrix().elements);
      curves.push_back(std::move(shape));
    }
  }
  if (curves.empty()) return nullptr;
  return CurrentKernel().Sketch(curves);
}

std::shared_ptr<ShapeNode> CreateShapeNodeOfClass(std::string_view typeName) {
  // The name is handed to the node because SetValue looks it up again in the same table.
  if (Primitives().contains(typeName))
    return std::make_shared<PrimitiveNode>(std::string(typeName));
  if (CurveClasses().contains(typeName)) return std::make_shared<CurveNode>(std::string(typeName));
  if (typeName == "SketchNode") return std::make_shared<SketchNode>();
  if (typeName == "ShapeNode") return std::make_shared<ShapeNode>();
  return nullptr;
}

std::vector<std::string> ShapeNodeClassNames() {
  // These two have no table entry, so they are listed by hand; CreateShapeNodeOfClass accepts each
  // name returned here.
  std::vector<std::string> names{"ShapeNode", "SketchNode"};
  for (const auto& [name, build] : Primitives()) names.push_back(name);
  for (const auto& [name, kind] : CurveClasses()) names.push_back(name);
  return names;
}

}  // namespace tovimar::zazovu2
