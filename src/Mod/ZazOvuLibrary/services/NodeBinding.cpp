/*
 * Registers the script classes for scene nodes and drawables, mostly as thin lambdas that turn
 * script values into engine types, call the node and turn the answer back. The constructor makes
 * one class description and passes it through the Describe functions, each of which adds a group
 * of methods to it. Absent arguments are handled here, before the node is called, and absent
 * answers go back as nil or as a null handle. Listeners are not kept by the binding: they go to
 * the shared NodeListeners, which drops them when a build ends. Log lines pass through FormatLine.
 */
#include "Mod/ZazOvuLibrary/services/NodeBinding.h"

#include "Mod/ZazOvuLibrary/core/Scene.h"
#include "Mod/ZazOvuLibrary/csg/Options.h"
#include "Mod/ZazOvuLibrary/services/NodeListeners.h"
#include "engine/data/TableNotation.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::cad {
namespace {

using Nodes = script::Class<Node>;

// The tree getters hand out raw pointers, while a script needs shared ownership, so the node's own
// shared pointer is looked up. The null test comes first because shared_from_this can't be called
// through a null pointer, as for the parent of a root.
NodePtr Handle(Node* node) { return node ? node->shared_from_this() : nullptr; }
Value VectorValue(const Vec3& vector) { return List{vector.x, vector.y, vector.z}; }
Value MatrixValue(const Matrix4& matrix) {
  return List(matrix.elements.begin(), matrix.elements.end());
}

/// The numbers x, y and z, or x and z.
Vec3 ReadCoords(Args numbers, double neutral) {
  // The third argument decides how the second is read. With a neutral value of 0, the numbers 5
  // and 7 give {5, 0, 7}; with 5, 6 and 7 they give {5, 6, 7}. For a scale the neutral value is 1,
  // so 2 and 3 give {2, 1, 3} and leave the height as it was.
  const double x = ReadNumber(numbers[0], "x");
  if (numbers[2].IsNil()) return {x, neutral, ReadNumber(numbers[1], "z")};
  return {x, ReadNumber(numbers[1], "y"), ReadNumber(numbers[2], "z")};
}

Quaternion ReadQuaternion(Args numbers) {
  return {ReadNumber(numbers[0], "qx"), ReadNumber(numbers[1], "qy"), ReadNumber(numbers[2], "qz"),
          ReadNumber(numbers[3], "qw")};
}

/// The scale and the translation have the same family of operations.
struct Component {
  // Method names are built from these two: the verb gives "scale" and "scaleX", the noun
  // "getScale", "setScale" and "setScaleX".
  std::string verb;
  std::string noun;
  // The value that changes nothing when applied: 1 for a scale, 0 for a translation. It fills the
  // axes that a script does not name.
  double neutral;
  // `get` and `set` work on the component as a whole, while `change` applies a further step on top
  // of it.
  const Vec3& (Transform::*get)() const;
  void (Transform::*set)(const Vec3&);
  void (Transform::*change)(const Vec3&);
};

// The lambdas capture by value, which copies the whole component. That is needed because the
// callers pass a temporary that is gone once this function returns, while the methods are called
// much later.
void DescribeComponent(Nodes& nodes, const Component& component) {
  nodes
      .Method("get" + component.noun,
              [=](Node& node) { return VectorValue((node.*component.get)()); })
      .Method(component.verb,
              [=](Node& node, Args numbers) {
                (node.*component.change)(ReadCoords(numbers, component.neutral));
              })
      .Method("set" + component.noun, [=](Node& node, Args numbers) {
        // A setter called with fewer than two values leaves the node as it is. The relative method
        // above has no such test and passes what it gets straight to ReadCoords.
        if (numbers[0].IsNil() || numbers[1].IsNil()) return;
        (node.*component.set)(ReadCoords(numbers, component.neutral));
      });

  // Adds a relative and an absolute method for each axis, such as scaleX and setScaleX.
  for (int axis = 0; axis < 3; ++axis) {
    const std::string letter(1, "XYZ"[axis]);
    // Takes the vector by value, so that replacing one axis never touches the node's own vector.
    const auto with = [=](Vec3 vector, const Value& number) {
      vector[axis] = ReadNumber(number, letter);
      return vector;
    };
    // The two methods start from different vectors. On a node scaled {2, 2, 2}, scaleY(3) applies
    // {1, 3, 1}, so that x and z are not scaled again, while setScaleY(3) starts from the present
    // scale and stores {2, 3, 2}.
    nodes
        .Method(component.verb + letter,
                [=](Node& node, const Value& number) {
                  (node.*component.change)(with(Vec3(component.neutral), number));
                })
        .Method("set" + component.noun + letter, [=](Node& node, const Value& number) {
          (node.*component.set)(with((node.*component.get)(), number));
        });
  }
}

void DescribeRotation(Nodes& nodes) {
  nodes.Method("rotate", [](Node& node, Args q) { node.Rotate(ReadQuaternion(q)); })
      .Method("setRotation", [](Node& node, Args q) { node.SetRotation(ReadQuaternion(q)); })
      .Method("setRotation2",
              [](Node& node, const Value& axis, const Value& angle) {
                // An alternative to the four quaternion numbers: the axis is a list and the angle
                // one number, and the result replaces the rotation instead of adding to it.
                node.SetRotation(Quaternion::FromAxisAngle(Read3DVector(axis, "axis"),
                                                           ReadNumber(angle, "angle")));
              })
      .Method("getRotation", [](Node& node) {
        // The order x, y, z, w is the one that ReadQuaternion expects, so the four numbers can be
        // given back to setRotation unchanged.
        const Quaternion& q = node.GetRotation();
        return Value(List{q.x, q.y, q.z, q.w});
      });

  // These turn the node further about one axis; unlike scale and translation, a rotation has no
  // setter for a single axis.
  for (const auto& [name, axis] :
       {std::pair("rotateX", math::kAxisX), std::pair("rotateY", math::kAxisY),
        std::pair("rotateZ", math::kAxisZ)}) {
    // The axis is copied into the lambda by name, since the loop variable and the list it comes
    // from end with the loop.
    nodes.Method(name, [axis = axis](Node& node, const Value& angle) {
      node.Rotate(Quaternion::FromAxisAngle(axis, ReadNumber(angle, "angle")));
    });
  }
}

void DescribeTransform(Nodes& nodes) {
  DescribeComponent(nodes, {"scale", "Scale", 1, &Node::GetScale, &Node::SetScale, &Node::Scale});
  DescribeComponent(nodes, {"translate", "Translation", 0, &Node::GetTranslation,
                            &Node::SetTranslation, &Node::Translate});
  DescribeRotation(nodes);
  nodes.Method("setIdentity", &Node::SetIdentity)
      .Method("set",
              [](Node& node, const Value& scale, const Value& rotation, const Value& translation) {
                // The rotation arrives here as one list, where setRotation takes four separate
                // arguments; Items turns the list into the form that ReadQuaternion reads.
                node.Set(Read3DVector(scale, "scale"), ReadQuaternion(notation::Items(rotation)),
                         Read3DVector(translation, "translation"));
              })
      .Method("getMatrix", [](Node& node) { return MatrixValue(node.GetMatrix()); })
      .Method("getWorldMatrix", [](Node& node) { return MatrixValue(node.GetWorldMatrix()); });
}

void DescribeTree(Nodes& nodes) {
  using Id = std::optional<std::string>;
  // A nil child is passed to addChild as a null pointer, but makes removeChild do nothing, because
  // removing needs a node to refer to.
  nodes
      .Method(
          "addChild",
          [](Node& node, std::optional<NodePtr> child) { node.AddChild(child.value_or(nullptr)); })
      .Method("removeChild",
              [](Node& node, std::optional<NodePtr> child) {
                if (child) node.RemoveChild(**child);
              })
      .Method("remove", &Node::Remove)
      .Method("removeAllChildren", &Node::RemoveAllChildren)
      .Method("getChildCount", &Node::GetChildCount)
      .Method("getParent", [](Node& node) { return Handle(node.GetParent()); })
      .Method("getFirstChild", [](Node& node) { return Handle(node.GetFirstChild()); })
      .Method("getNextSibling", [](Node& node) { return Handle(node.GetNextSibling()); })
      .Method("getPreviousSibling", [](Node& node) { return Handle(node.GetPreviousSibling()); })
      .Method("getRootNode", [](Node& node) { return Handle(&node.GetRootNode()); })
      .Method("getScene", [](Node& node) { return Handle(node.GetScene()); })
      .Method("findNode",
              [](Node& node, Id id, bool recursive, bool exactMatch) {
                // A nil id gives a null node without searching.
                return id ? node.FindNode(*id, {recursive, exactMatch}) : nullptr;
              })
      .Method("findNodes",
              [](Node& node, Id id, script::Table& result, bool recursive, bool exactMatch) {
                // A nil id returns nil and leaves the table untouched, which a script can tell
                // from a search that found nothing and returns 0.
                if (!id) return Value();
                const std::vector<NodePtr> found = node.FindNodes(*id, {recursive, exactMatch});
                // Matches are appended after whatever the table already holds, as its length is
                // read again for each one. With two entries present and three nodes found, they go
                // to positions 3 to 5, and the method returns 3, not 5.
                for (const NodePtr& each : found) result.Set(result.Length() + 1, each);
                return Value(found.size());
              });
}

void DescribeNotifications(Nodes& nodes) {
  using script::Ref;
  // Nodes raise no other event, so a listener for another would never be called.
  static constexpr std::string_view kEvent = "TransformChanged";
  // Suspending, resuming and asking about suspension take no node, because that state belongs to
  // Transform as a whole: a script that suspends through one node does so for all of them.
  nodes
      .Method("addDefaultEventListener",
              [](Node& node, Ref callback, Ref holder) {
                Use<NodeListeners>().Add(node, callback.value, holder.value);
              })
      .Method("addEventListener",
              [](Node& node, const std::string& type, Ref callback, Ref holder) {
                // Another event type is passed over without an error, here and in
                // removeEventListener.
                if (type == kEvent) Use<NodeListeners>().Add(node, callback.value, holder.value);
              })
      .Method("removeEventListener",
              [](Node& node, const std::string& type, Ref callback, Ref holder) {
                if (type == kEvent) Use<NodeListeners>().Remove(node, callback.value, holder.value);
              })
      .Method("transformChanged", &Node::TransformChanged)
      .Method("hierarchyChanged", &Node::HierarchyChanged)
      .Method("isDirty", [](Node& node, unsigned bits) { return node.IsDirty(bits); })
      .Method("isStatic", [](Node& node) { return node.IsStatic(); })
      .Method("suspendTransformChanged", [] { Transform::SuspendTransformChanged(); })
      .Method("resumeTransformChanged", [] { Transform::ResumeTransformChanged(); })
      .Method("isTransformChangedSuspended",
              [] { return Transform::IsTransformChangedSuspended(); });
}

Triple ReadTriple(const Value& list) {
  Triple color;
  // Script lists count from 1 and the triple from 0, hence the shift by one.
  for (std::size_t i = 0; i < color.size(); ++i) color[i] = notation::Item(list, i + 1).AsNumber();
  return color;
}

void DescribeDrawables(Nodes& nodes) {
  // Drawables are a class of their own, described here because scripts reach them through a node's
  // getDrawable.
  script::Class<Drawable>("Drawable")
      .Property("model_type", &Drawable::GetModelType)
      .Method("getTypeName", &Drawable::GetTypeName)
      .Method("getElements", &Drawable::GetElements)
      .Method("getNode", &Drawable::GetNode)
      .Method("setColor",
              [](Drawable& drawable, const Value& color) { drawable.SetColor(ReadTriple(color)); });

  nodes.Method("getDrawable", &Node::GetDrawable)
      .Method("setDrawable",
              [](Node& node, std::optional<DrawablePtr> drawable) {
                node.SetDrawable(drawable.value_or(nullptr));
              })
      .Method("pushActionParam", &Node::PushActionParam)
      .Method("popAllActionParams", [](Node& node) {
        // Popping takes the operands off the node. A script gets nil, not an empty list, when
        // there were none.
        const std::vector<DrawablePtr> operands = node.PopAllActionParams();
        return operands.empty() ? Value() : Value(List(operands.begin(), operands.end()));
      });
}

// The kind of value decides what is stored: nil clears the tag, a table becomes a colour triple
// and anything else its text. Nil has to be tested before the conversion to text, or clearing a
// tag would store a word instead.
void SetTag(Node& node, const std::optional<std::string>& name, const Value& value) {
  if (!name) return;
  if (value.IsNil()) return node.SetTag(*name, std::nullopt);
  if (!IsTable(value)) return node.SetTag(*name, value.ToString());
  node.SetTag(*name, ReadTriple(value));
}

Value GetTag(Node& node, const std::optional<std::string>& name) {
  const TagValue* tag = name ? node.GetTag(*name) : nullptr;
  // get_if gives null for a null pointer as well as for the other alternative, so an absent tag
  // falls through to the nil below. A tag set from a number comes back as text, because SetTag
  // stored it so.
  if (const auto* color = std::get_if<Triple>(tag)) return List(color->begin(), color->end());
  return tag ? Value(std::get<std::string>(*tag)) : Value();
}

}  // namespace

// The format function is taken from newly made globals, not from those in which scripts run.
NodeBinding::NodeBinding() : format_(script::Index(script::NewGlobals()->Get("string"), "format")) {
  Nodes nodes("Node");
  DescribeTransform(nodes);
  DescribeTree(nodes);
  DescribeNotifications(nodes);
  DescribeDrawables(nodes);
  // The `log` method captures this binding, so the binding has to outlive every script that can
  // still call it.
  nodes.Method("getTypeName", &Node::GetTypeName)
      .Method("getId", &Node::GetId)
      .Method("setId", &Node::SetId)
      .Method("setTag", &SetTag)
      .Method("getTag", &GetTag)
      .Method("hasTag", [](Node& node, const Value& name) { return node.HasTag(name.TextOr()); })
      .Method("setEnabled", &Node::SetEnabled)
      .Method("isEnabled", &Node::IsEnabled)
      .Method("isEnabledInHierarchy", &Node::IsEnabledInHierarchy)
      .Method("log", [this](Node& node, Args arguments) { node.Log(FormatLine(arguments)); })
      .Method("ClearLogs", &Node::ClearLogs)
      .Method("GetAllLogs", [](Node& node) {
        return node.GetAllLogs().empty() ? Value() : ToValue(node.GetAllLogs());
      });
}

std::string NodeBinding::FormatLine(Args arguments) const {
  // A string is a format only when values follow it: "%d nodes" with 3 gives "3 nodes", while a
  // lone "100%" is written as it stands. If the first argument is not a string, the ones after it
  // are ignored.
  if (arguments[0].IsString() && arguments.size() > 1) return format_.Call(arguments).ToString();
  const Value input = script::Copy(arguments[0]);
  // Sorted keys make equal tables give equal lines, whatever order their fields were added in.
  return IsTable(input) ? notation::Write(input, {.sortKeys = true}) : input.ToString();
}

}  // namespace tovimar::cad
