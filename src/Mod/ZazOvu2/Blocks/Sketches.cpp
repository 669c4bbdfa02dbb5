/*
 * Turns outlines drawn in a plane into curve nodes and then into bodies. CreateSketch makes a
 * sketch the current node, Curve adds pieces from explicit coordinates, polygon sides or parsed
 * SVG, and EndSketch steps back out but leaves the sketch selected. The extrusions and Revolve
 * work on that selection, so the selected node, the current node and the scene's list of open
 * sketches are the state these calls share. A missing selection or a null kernel result ends an
 * extrusion or revolve quietly, with the existing sketch or shape kept.
 */
#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"

// Sketches, curves, SVG outlines and extrusions of the shape builder.

namespace tovimar::zazovu2 {

ShapeBuilder::NodePtr ShapeBuilder::CreateSketch(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& plane) {
  auto sketch = std::make_shared<SketchNode>(name && !name->empty() ? *name : GenerateId());
  sketch->SetPlane(plane.value_or("xz"));
  // The parent must be linked before curNode_ moves to the sketch, since EndSketch finds its way
  // back through that parent.
  if (curNode_) curNode_->AddChild(sketch);
  curNode_ = selectedNode_ = sketch;
  if (scene_) scene_->pushedSketchNodeList.push_back(sketch);
  return sketch;
}

// Closes the sketch opened last, so nested sketches end in reverse order; with none open it does
// nothing. A sketch without a parent hands control back to the root node.
void ShapeBuilder::EndSketch() {
  if (!scene_ || scene_->pushedSketchNodeList.empty()) return;
  NodePtr sketch = std::move(scene_->pushedSketchNodeList.back());
  scene_->pushedSketchNodeList.pop_back();
  const NodePtr parent = sketch->GetParent();
  curNode_ = parent ? parent : rootNode_;
  selectedNode_ = std::move(sketch);
}

std::string ShapeBuilder::GetSketchPlane() const {
  // Only the current node itself is examined, not its parents: inside an ordinary node nested in a
  // sketch the answer is "xz". A null current node fails the cast and gives "xz" too.
  if (const auto* sketch = dynamic_cast<const SketchNode*>(curNode_.get()))
    return sketch->GetPlane();
  return "xz";
}

ShapeBuilder::NodePtr ShapeBuilder::Curve(std::string_view typeName, List values, const Rgba& color,
                                          bool bAttach, const std::optional<std::string>& plane) {
  // The cast gives null for a class that is not a curve, and then nothing is placed.
  auto node = std::dynamic_pointer_cast<CurveNode>(CreateShapeNodeOfClass(typeName));
  if (!node) return nullptr;
  // The plane goes last, after the caller's values: a line segment gets six coordinates and then
  // the plane, seven values in all.
  values.emplace_back(plane.value_or(GetSketchPlane()));
  node->SetValue(values);
  if (bAttach) node->AttachGeometry();
  return Place(std::move(node), std::nullopt, color);
}

void ShapeBuilder::GeomRegularPolygon(std::optional<int> sides, Num centerH, Num centerV,
                                      Num radius, const Rgba& color, bool attach,
                                      const std::optional<std::string>& plane) {
  if (sides) CheckCount("geom_regularPolygon", "sides", *sides);
  // Resolved once, before any side is placed, so that all sides share one plane.
  const std::string inPlane = plane.value_or(GetSketchPlane());
  for (const auto& side : SceneHelper::CreateRegularPolygonPointsInPlane(
           inPlane, sides, centerH.value_or(0), centerV.value_or(0), radius.value_or(1))) {
    Curve(
        "GeomLineSegmentNode",
        {side.fromPos.x, side.fromPos.y, side.fromPos.z, side.toPos.x, side.toPos.y, side.toPos.z},
        color, attach, inPlane);
  }
}

void ShapeBuilder::SketchExtrudeInternal(const Op& op, Num length, const Rgba& color,
                                         bool autoCheck, zemoce::Point3 direction, bool solid) {
  // Needs the sketch itself to be selected, as EndSketch leaves it. The tree is untouched until
  // the kernel has returned a usable shape.
  const auto sketch = std::dynamic_pointer_cast<SketchNode>(selectedNode_);
  if (!sketch) return;
  const ShapePtr profile = sketch->ToShape();
  if (!profile) return;
  ShapePtr result =
      CurrentKernel().ExtrudeShape(*profile, length.value_or(1), autoCheck, direction, solid);
  if (!result || result->IsNull()) return;
  auto node = std::make_shared<ShapeNode>();
  node->SetDrawable(std::make_shared<ShapeModel>(std::move(result)));
  // It takes the sketch's place, and the sketch's transform with it.
  node->SetMatrix(sketch->GetLocalMatrix());
  const NodePtr parent = sketch->GetParent() ? sketch->GetParent() : rootNode_;
  parent->AddChild(node);
  node->SetOpEnabled(true);
  node->SetOp(op.value_or("union"));
  node->SetColor(color);
  // The selection moves to the new node, so later calls act on the body; the local pointer keeps
  // the sketch alive until it is removed below.
  selectedNode_ = node;
  parent->RemoveChild(sketch);
}

void ShapeBuilder::Extrude(Num height) {
  if (!selectedNode_) return;
  SceneHelper::RunNode(selectedNode_);
  const auto& drawable = selectedNode_->GetDrawable();
  if (!drawable || !drawable->GetShape()) return;
  // The result replaces the shape inside the same node, which keeps its place in the tree, unlike
  // SketchExtrudeInternal, which swaps nodes.
  ShapePtr result = CurrentKernel().Extrude(*drawable->GetShape(), height.value_or(1));
  if (result && !result->IsNull()) drawable->SetShape(std::move(result));
}

void ShapeBuilder::Revolve(const std::optional<std::string>& axis, Num angle) {
  zemoce::Point3 direction;
  if (axis == "x") {
    direction = {1, 0, 0};
  } else if (axis == "y") {
    direction = {0, 1, 0};
  } else if (axis == "z") {
    direction = {0, 0, 1};
  } else {
    // An absent axis compares unequal to all three names, so it ends here like an unknown or
    // upper-case one.
    return;
  }
  if (!selectedNode_) return;
  SceneHelper::RunNode(selectedNode_);
  const auto& drawable = selectedNode_->GetDrawable();
  if (!drawable || !drawable->GetShape()) return;
  // The matrix is changed on a clone, so a failed revolve leaves the node's shape as it was.
  ShapePtr copy = drawable->GetShape()->Clone();
  const Matrix4 own{copy->GetMatrix()};
  const auto local = SceneHelper::GetTranformMatrixFrom(selectedNode_, *selectedNode_);
  copy->SetMatrix((own * local.value_or(Matrix4())).elements);
  ShapePtr result = CurrentKernel().Revolve(*copy, direction, angle.value_or(0));
  if (!result || result->IsNull()) return;
  drawable->SetShape(std::move(result));
  // The transform already went into the copy that was revolved; keeping it on the node would apply
  // it twice.
  selectedNode_->SetMatrix(Matrix4());
}

void ShapeBuilder::RunSvgCodes(const std::optional<SvgItems>& items, Num scale, const Rgba& color,
                               bool yzInvert, bool attach,
                               const std::optional<std::string>& plane) {
  if (!items) return;
  const std::string inPlane = plane.value_or(GetSketchPlane());
  const double factor = scale.value_or(1);
  const double sign = yzInvert ? -1 : 1;
  // Scales all three coordinates but flips only y and z: with scale 2 and yzInvert, a plane point
  // (3, 4, 5) becomes (6, -8, -10).
  const auto place = [&](double h, double v) {
    const zemoce::Point3 p = SceneHelper::GetPositionHVInPlane(inPlane, h, v);
    return zemoce::Point3{p.x * factor, sign * p.y * factor, sign * p.z * factor};
  };
  for (const SvgItem& item : *items) {
    if (item.type == SvgItem::Type::Line) {
      const zemoce::Point3 from =
          SceneHelper::GetPositionHVInPlane(inPlane, item.fromX, item.fromY);
      const zemoce::Point3 to = SceneHelper::GetPositionHVInPlane(inPlane, item.toX, item.toY);
      // Segments of no length are skipped, by exact comparison of the points before scaling.
      if (from.x == to.x && from.y == to.y && from.z == to.z) continue;
      const auto a = place(item.fromX, item.fromY), b = place(item.toX, item.toY);
      Curve("GeomLineSegmentNode", {a.x, a.y, a.z, b.x, b.y, b.z}, color, attach, inPlane);
    } else if (item.type == SvgItem::Type::BezierCurve) {
      List poles;
      for (const auto& [h, v] : item.poles) {
        const auto p = place(h, v);
        poles.emplace_back(List{p.x, p.y, p.z});
      }
      // The values are the list of poles and an empty list; Curve appends the plane as the third.
      Curve("GeomBezierCurveNode", {std::move(poles), List()}, color, attach, inPlane);
    }
  }
}

void ShapeBuilder::GeomSvgString(const std::optional<std::string>& text, Num scale,
                                 const Rgba& color, bool yzInvert, bool attach,
                                 const std::optional<std::string>& plane) {
  if (!text) return;
  SvgParser parser;
  parser.ParseString(*text);
  RunSvgCodes(parser.GetResult(), scale.value_or(1), color, yzInvert, attach,
              plane.value_or(GetSketchPlane()));
}

void ShapeBuilder::GeomSvgFile(const std::optional<std::string>& fileName, Num scale,
                               const Rgba& color, bool attach,
                               const std::optional<std::string>& plane) {
  if (!fileName) return;
  const auto path = Confined(*fileName);
  // A name for which Confined yields no path is not read, and no curve is added.
  if (!path) return;
  SvgParser parser;
  parser.ParseFile(path->string());
  RunSvgCodes(parser.GetResult(), scale.value_or(1), color, false, attach,
              plane.value_or(GetSketchPlane()));
}

void ShapeBuilder::SketchExtrudeSvgInPlane(const std::optional<std::string>& plane, Num length,
                                           const std::optional<std::string>& svg, Num scale,
                                           const Rgba& color) {
  const std::string inPlane = plane.value_or("xz");
  CreateSketch(GenerateId(), inPlane);
  // The outline takes the default colour; the caller's colour goes to the extruded body.
  GeomSvgString(svg, scale.value_or(1), ColorOf(Value()), false, false, inPlane);
  // Must come before the extrusion, because it selects the sketch that SketchExtrudeInternal looks
  // for.
  EndSketch();
  SketchExtrudeInternal("union", length, color, true, {0, 1, 0}, true);
}

}  // namespace tovimar::zazovu2
