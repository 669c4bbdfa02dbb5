/*
 * Maps the attributes of a node element to a Node's transform and tags, and back. Read and
 * WriteProperties must agree on the order of the rotation's numbers, and on which values count as
 * neutral, since those are not written.
 */
#include "Mod/ZazOvuLibrary/doms/DomNode.h"

#include "Mod/ZazOvuLibrary/doms/DomBase.h"

namespace tovimar::cad::DomNode {
namespace {

using namespace DomBase;

/// Without a third number, the first two are x and z.
Vec3 ReadPlacement(const Value& attribute, double neutral) {
  // "1,2,x" with a neutral of 0 gives (1, 0, 2), because just the third piece fails to parse.
  const auto [first, second, third] = GetXYZ(attribute);
  if (!first || !second) return Vec3(neutral);
  return third ? Vec3{*first, *second, *third} : Vec3{*first, neutral, *second};
}

}  // namespace

NodePtr Read(const Record& attributes) {
  NodePtr node = Node::Create(attributes["id"].TextOr());
  node->SetTranslation(ReadPlacement(attributes["position"], 0));
  if (const auto angles = GetVector(attributes["rotation"])) {
    // The three numbers are yaw, roll and pitch, in the order that WriteProperties puts them out.
    node->SetRotation(
        Quaternion::FromEulerAngles({.yaw = angles->x, .roll = angles->y, .pitch = angles->z}));
  }
  node->SetScale(ReadPlacement(attributes["scale"], 1));
  if (attributes.Contains(kColorTag)) node->SetTag(kColorTag, GetXYZ(attributes[kColorTag]));
  node->SetTag(kActionTag, attributes[kActionTag].ToText());
  return node;
}

std::string WriteProperties(const Node& node) {
  std::string text;
  if (!node.GetId().empty()) text += Attribute("id", node.GetId());
  if (const auto* action = std::get_if<std::string>(node.GetTag(kActionTag))) {
    text += Attribute(kActionTag, *action);
  }
  if (const auto* color = std::get_if<Triple>(node.GetTag(kColorTag))) {
    text += Attribute(kColorTag, ToXYZ(ToRgb(*color)));
  }
  // The comparison is exact but the text has two decimals, so a shift of 0.001 is still written,
  // as "0.00".
  if (node.GetTranslation() != Vec3(0)) text += Attribute("position", ToXYZ(node.GetTranslation()));
  if (node.GetScale() != Vec3(1)) text += Attribute("scale", ToXYZ(node.GetScale()));
  if (node.GetRotation() != Quaternion{}) {
    const math::EulerAngles angles = node.GetRotation().ToEulerAngles();
    text += Attribute("rotation", ToXYZ({angles.yaw, angles.roll, angles.pitch}));
  }
  return text;
}

}  // namespace tovimar::cad::DomNode
