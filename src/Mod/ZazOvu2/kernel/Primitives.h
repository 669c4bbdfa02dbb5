#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Mod/ZazOvu2/kernel/Nodes.h"

namespace tovimar::zazovu2 {

/// A shape node of one of the kernel's primitive classes ("ShapeNodeBox", "ShapeNodeFilletBox",
/// "ShapeNodeText" ...), which builds its shape from the values it is given.
class PrimitiveNode final : public ShapeNode {
 public:
  explicit PrimitiveNode(std::string typeName) : typeName_(std::move(typeName)) {}
  std::string GetTypeName() const override { return typeName_; }
  /// Builds the shape; a kernel failure leaves a null shape, which the log explains.
  void SetValue(const List& values);

 protected:
  std::shared_ptr<Node> CloneSelf() const override {
    return std::shared_ptr<Node>(new PrimitiveNode(*this));
  }

 private:
  std::string typeName_;
};

/// A curve of a sketch ("GeomLineSegmentNode" ...). Its values end with the plane's name.
class CurveNode final : public ShapeNode {
 public:
  explicit CurveNode(std::string typeName) : typeName_(std::move(typeName)) {}
  std::string GetTypeName() const override { return typeName_; }
  void SetValue(const List& values);
  /// Makes the curve a shape of its own, which takes part in the booleans.
  void AttachGeometry();
  /// The curve as an edge, or null.
  ShapePtr ToShape() const;
  const std::string& GetPlane() const { return curve_.plane; }

 protected:
  std::shared_ptr<Node> CloneSelf() const override {
    return std::shared_ptr<Node>(new CurveNode(*this));
  }

 private:
  std::string typeName_;
  zemoce::Curve curve_;
};

/// Curves in one plane that become one shape.
class SketchNode final : public ShapeNode {
 public:
  using ShapeNode::ShapeNode;
  std::string GetTypeName() const override { return "Sketch"; }
  void SetPlane(std::string plane) { plane_ = std::move(plane); }
  const std::string& GetPlane() const { return plane_; }
  /// Its curves joined, or null without any.
  ShapePtr ToShape() const;

 protected:
  std::shared_ptr<Node> CloneSelf() const override {
    return std::shared_ptr<Node>(new SketchNode(*this));
  }

 private:
  std::string plane_ = "xz";
};

/// A node of the named class, or null for a name that is none.
std::shared_ptr<ShapeNode> CreateShapeNodeOfClass(std::string_view typeName);
/// The names that CreateShapeNodeOfClass knows.
std::vector<std::string> ShapeNodeClassNames();

}  // namespace tovimar::zazovu2
