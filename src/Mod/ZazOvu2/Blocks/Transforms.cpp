/*
 * Applies the builder's placement calls to nodes, and mirrors a subtree into new nodes. Apart from
 * SetDeltaMatrix, which looks at the node first, the calls check their numbers before they look at
 * the node, so a number is judged even when there is no node to change. Matrix products read from
 * left to right: the left factor acts first, as in a local matrix times its parent's. Mirroring
 * leaves the source as it was, adds its result under curNode_ and selects it.
 */
#include <initializer_list>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"

// Moving, scaling, rotating and mirroring the nodes of the shape builder.

namespace tovimar::zazovu2 {
namespace {

// The match is exact, so "X" or a missing axis gives nullopt, and the rotation calls then leave
// the node as it was.
std::optional<math::Vec3> AxisOf(const std::optional<std::string>& axis) {
  if (axis == "x") return math::kAxisX;
  if (axis == "y") return math::kAxisY;
  if (axis == "z") return math::kAxisZ;
  return std::nullopt;
}

// A missing angle counts as 0; 90 becomes 90 * pi / 180, about 1.571.
double Radians(std::optional<double> degrees) {
  return degrees.value_or(0) * std::numbers::pi / 180;
}

/// The numbers of a move, turn or scale, each refused as the kernel would refuse it.
void Check(std::string_view call,
           std::initializer_list<std::pair<std::string_view, std::optional<double>>> numbers) {
  for (const auto& [name, value] : numbers) {
    // A number that was not given is skipped here, since the caller fills in its own default
    // afterwards.
    if (value) CheckLength(call, name, *value);
  }
}

}  // namespace

void ShapeBuilder::Translate(const NodePtr& node, Num x, Num y, Num z) {
  Check("move", {{"x", x}, {"y", y}, {"z", z}});
  if (node) node->Translate(x.value_or(0), y.value_or(0), z.value_or(0));
}

void ShapeBuilder::SetTranslation(const NodePtr& node, Num x, Num y, Num z) {
  Check("setTranslation", {{"x", x}, {"y", y}, {"z", z}});
  if (node) node->SetTranslation(x.value_or(0), y.value_or(0), z.value_or(0));
}

void ShapeBuilder::SetScale(const NodePtr& node, Num x, Num y, Num z) {
  Check("scale", {{"x", x}, {"y", y}, {"z", z}});
  // A missing factor is 1, not 0, so that scaling along one axis keeps the other two.
  if (node) node->SetScale(x.value_or(1), y.value_or(1), z.value_or(1));
}

void ShapeBuilder::MultiRotationToNode(const NodePtr& node, const std::optional<std::string>& axis,
                                       Num angle) {
  Check("rotate", {{"angle", angle}});
  const auto direction = AxisOf(axis);
  if (!node || !direction) return;
  const math::Quaternion turn = math::Quaternion::FromAxisAngle(*direction, Radians(angle));
  // The new turn is multiplied onto the rotation the node already has, so repeated calls add up.
  node->SetRotationQuaternion(node->GetRotationQuaternion() * turn);
}

void ShapeBuilder::SetRotationToNode(const NodePtr& node, const std::optional<std::string>& axis,
                                     Num angle) {
  Check("setRotation", {{"angle", angle}});
  const auto direction = AxisOf(axis);
  if (node && direction) node->SetRotation(*direction, Radians(angle));
}

void ShapeBuilder::SetRotationQuaternionToNode(const NodePtr& node, Num x, Num y, Num z, Num w) {
  Check("setRotationQuaternion", {{"x", x}, {"y", y}, {"z", z}, {"w", w}});
  if (node)
    node->SetRotationQuaternion({x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(1)});
}

void ShapeBuilder::SetRotationFromPivot(const NodePtr& node, const std::optional<std::string>& axis,
                                        Num angle, Num px, Num py, Num pz) {
  Check("rotateFromPivot", {{"angle", angle}, {"x", px}, {"y", py}, {"z", pz}});
  const auto direction = AxisOf(axis);
  if (!node || !direction) return;
  const math::Vec3 pivot{px.value_or(0), py.value_or(0), pz.value_or(0)};
  const Matrix4 turn =
      Matrix4::Rotation(math::Quaternion::FromAxisAngle(*direction, Radians(angle)));
  // After the node's own matrix, the pivot is moved to the origin, the turn is made there, and the
  // pivot is moved back. With pivot (1, 0, 0) and 180 degrees about z, a node at the origin goes
  // to (-1, 0, 0), then (1, 0, 0), and ends at (2, 0, 0).
  node->SetMatrix(node->GetLocalMatrix() * Matrix4::Translation(-pivot) * turn *
                  Matrix4::Translation(pivot));
}

void ShapeBuilder::SetDeltaMatrix(const NodePtr& node, const Value& matrix) {
  if (!node) return;
  Matrix4 delta;
  const List& numbers = matrix.Items();
  // A list that is too short changes nothing; numbers beyond the matrix's size are ignored.
  if (numbers.size() < delta.elements.size()) return;
  for (std::size_t i = 0; i < delta.elements.size(); ++i) {
    // An entry that is not a number keeps the value a default Matrix4 has there. The check names
    // entries from 1, and the node gets the matrix only after the whole loop.
    delta.elements[i] = numbers[i].ToNumber().value_or(delta.elements[i]);
    CheckLength("setDeltaMatrix", fmt::format("number {}", i + 1), delta.elements[i]);
  }
  node->SetDeltaMatrix(delta);
}

void ShapeBuilder::MirrorNode(const NodePtr& node, const std::optional<std::string>& plane, Num x,
                              Num y, Num z) {
  Check("mirror", {{"x", x}, {"y", y}, {"z", z}});
  if (!node || !node->GetParent()) return;
  zemoce::Point3 normal;
  if (plane == "xy") {
    normal = {0, 0, 1};
  } else if (plane == "xz") {
    normal = {0, 1, 0};
  } else if (plane == "yz") {
    normal = {1, 0, 0};
  }
  const zemoce::Point3 point{x.value_or(0), y.value_or(0), z.value_or(0)};
  auto group = std::make_shared<ShapeNode>();
  const NodePtr copy = node->Clone();
  // The booleans are folded on the clone, so the source keeps its children and ops.
  SceneHelper::RunNode(copy);
  zemoce::Kernel& kernel = CurrentKernel();
  VisitTree(copy, [&](const NodePtr& visited) {
    const auto& drawable = visited->GetDrawable();
    if (!drawable || !drawable->GetShape()) return;
    ShapePtr placed = drawable->GetShape()->Clone();
    const Matrix4 own{placed->GetMatrix()};
    // The shape's own matrix acts first, then the path up to and including the copy's local
    // matrix. The mirror point and normal are therefore read in the frame of the source's parent.
    placed->SetMatrix(
        (own * SceneHelper::GetTranformMatrixFrom(visited, *copy).value_or(Matrix4())).elements);
    ShapePtr mirrored = kernel.Mirror(*placed, point, normal);
    if (!mirrored || mirrored->IsNull()) return;
    auto flat = std::make_shared<ShapeNode>();
    if (const auto* shaped = dynamic_cast<const ShapeNode*>(visited.get())) {
      // The op goes along so that a later fold combines the mirrored shape as it would the
      // source's.
      flat->SetOp(shaped->GetOp());
      if (shaped->GetColor()) flat->SetColor(*shaped->GetColor());
    }
    flat->SetDrawable(std::make_shared<ShapeModel>(std::move(mirrored)));
    group->AddChild(flat);
  });
  // The group hangs under curNode_, which need not be the source's parent. It becomes the
  // selection even when no shape could be mirrored.
  if (curNode_) curNode_->AddChild(group);
  selectedNode_ = group;
}

}  // namespace tovimar::zazovu2
