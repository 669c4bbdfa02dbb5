/*
 * Puts a uniform scale handle and a yaw handle on a node and keeps them in step with its
 * attributes. The handles must exist before connectToDependNode runs, as it binds only those that
 * createChildren has made. The node's position moves the container through OnValueChange, while
 * scale and yaw pass both ways through small converters.
 */
#include "Mod/ZAZOVU/EditCadManipContainer.h"

#include "host/entities/EntityBlockModel.h"

namespace tovimar::zazovu {
namespace {

Value FirstNumber(const Value& value, double fallback) {
  if (const List* numbers = value.AsList(); numbers && !numbers->empty()) {
    return numbers->front().ToNumber().value_or(fallback);
  }
  return value.ToNumber().value_or(fallback);
}

// The handle has a three-axis scaling and the node a single number: 2 becomes {2, 2, 2} here, and
// FirstNumber turns {2, 2, 2} back into 2.
Value Widened(const Value& value) {
  const Value number = FirstNumber(value, 1);
  return List{number, number, number};
}

}  // namespace

EditCadManipContainer::EditCadManipContainer() {
  name = "EditCadManipContainer";
  penWidth = 0.01;
  showGrid = true;
  mainColor = "#ffff00";
  AddValue("position", List{0, 0, 0});
}

void EditCadManipContainer::createChildren() {
  scale_ = std::make_shared<host::ScaleManipulator>();
  rotate_ = std::make_shared<host::RotateManipulator>();
  rotate_->SetYawEnabled(true);
  rotate_->SetPitchEnabled(false);
  rotate_->SetRollEnabled(false);
  AddChild(scale_);
  AddChild(rotate_);
}

void EditCadManipContainer::OnValueChange(std::string_view name, const Value& value) {
  if (name != "position") return;
  const List* numbers = value.AsList();
  // A value that is not a list of three leaves the container where it is.
  if (!numbers || numbers->size() != 3) return;
  math::Vec3 at;
  for (int axis = 0; axis < 3; ++axis) at[axis] = (*numbers)[axis].ToNumber().value_or(0);
  SetPosition(at);
}

void EditCadManipContainer::connectToDependNode(const std::shared_ptr<host::AttributeNode>& node) {
  if (node && node->HasAttribute(positionPlugName)) {
    BindToValue(*node, positionPlugName, "position");
    if (scale_ && node->HasAttribute(scalePlugName)) {
      BindBothWays(
          *scale_, "scaling", *node, scalePlugName,
          [](const Value& scaling) { return FirstNumber(scaling, 1); }, Widened);
    }
    if (rotate_ && node->HasAttribute(yawPlugName)) {
      const auto orZero = [](const Value& yaw) { return Value(yaw.ToNumber().value_or(0)); };
      BindBothWays(*rotate_, "yaw", *node, yawPlugName, orZero, orZero);
    }
    // The bracket closes however the handles go: the host passes the change on at its end.
    node->BeginEdit();
    // The handler holds the node weakly, so waiting to close the edit does not keep a removed
    // model alive.
    beforeDestroyed
        .Connect([weak = std::weak_ptr(node)] {
          if (const auto alive = weak.lock()) alive->EndEdit();
        })
        .Detach();
  }
  BindToNode(node);
}

}  // namespace tovimar::zazovu
