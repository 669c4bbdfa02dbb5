#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/gui/Events.h"
#include "engine/scene/Scene.h"

namespace tovimar::host {

class AttributeNode;

/// Named values that tell when they change.
class ValueHolder {
 public:
  virtual ~ValueHolder() = default;

  void AddValue(std::string name, Value initial);
  /// Nil for one that it lacks.
  const Value& GetValue(std::string_view name) const { return values_[name]; }
  /// Tells OnValueChange and valueChanged, unless the value is the same.
  void SetValue(std::string_view name, const Value& value);
  const Record& Values() const { return values_; }

  Signal<std::string_view, const Value&> valueChanged;

 protected:
  virtual void OnValueChange(std::string_view, const Value&) {}

 private:
  Record values_;
};

/// Where a container stands and how large is what it is bound to.
struct ManipFrame {
  math::Vec3 origin{};
  /// The box of what it is bound to, or a unit box about the origin.
  math::Box bounds;
  scene::Rgb colour = 0xFFFF00;
};

/// One handle of a container: drawn beside what the container is bound to, and dragged with the
/// left button.
class Manipulator : public ValueHolder {
 public:
  /// The middle of the handle that a drag takes hold of.
  virtual math::Vec3 HandleAt(const ManipFrame& frame) const = 0;
  virtual void Draw(scene::Scene& into, const ManipFrame& frame) const = 0;
  /// Sets the values for a drag of `by` screen pixels, from those of the press.
  virtual void Drag(gui::Point by, const Record& atPress) = 0;
};

/// Scales alike along all axes: the value "scaling", three numbers. Dragging up makes it larger.
class ScaleManipulator : public Manipulator {
 public:
  ScaleManipulator();
  math::Vec3 HandleAt(const ManipFrame& frame) const override;
  void Draw(scene::Scene& into, const ManipFrame& frame) const override;
  void Drag(gui::Point by, const Record& atPress) override;
};

/// Turns about the axes that are enabled: the values "yaw", "pitch" and "roll", in radians. Only
/// the yaw has a handle, a knob on a ring about the upright axis, which turns with it; dragging to
/// the right turns it clockwise as seen from above.
class RotateManipulator : public Manipulator {
 public:
  RotateManipulator();
  void SetYawEnabled(bool enabled) { yawEnabled_ = enabled; }
  void SetPitchEnabled(bool enabled) { pitchEnabled_ = enabled; }
  void SetRollEnabled(bool enabled) { rollEnabled_ = enabled; }

  math::Vec3 HandleAt(const ManipFrame& frame) const override;
  void Draw(scene::Scene& into, const ManipFrame& frame) const override;
  void Drag(gui::Point by, const Record& atPress) override;

 private:
  bool yawEnabled_ = true;
  bool pitchEnabled_ = true;
  bool rollEnabled_ = true;
};

/// Handles on something in the world, each bound to one of its attributes. It must be held by a
/// shared_ptr, by whoever shows it; Manipulators draws it and gives it the mouse while it lives.
/// Destroying it says "beforeDestroyed" first.
class ManipContainer : public ValueHolder, public std::enable_shared_from_this<ManipContainer> {
 public:
  ManipContainer();
  ~ManipContainer() override;
  ManipContainer(const ManipContainer&) = delete;
  ManipContainer& operator=(const ManipContainer&) = delete;

  /// Makes the children and starts showing them.
  void Init();
  void AddChild(std::shared_ptr<Manipulator> child);
  const std::vector<std::shared_ptr<Manipulator>>& Children() const { return children_; }

  /// One way: the container's value follows the node's attribute.
  void BindToValue(AttributeNode& node, std::string attribute, std::string value);
  /// Both ways: the child's value `value` and the node's `attribute`, each converted by the given
  /// function as it crosses.
  void BindBothWays(Manipulator& child, std::string value, AttributeNode& node,
                    std::string attribute, std::function<Value(const Value&)> toNode,
                    std::function<Value(const Value&)> toChild);
  /// Remembers the node, whose box the handles stand around.
  void BindToNode(const std::shared_ptr<AttributeNode>& node);
  const std::shared_ptr<AttributeNode>& GetNode() const { return node_; }

  void SetPosition(const math::Vec3& position) { position_ = position; }
  const math::Vec3& GetPosition() const { return position_; }

  std::string name = "ManipContainer";
  double penWidth = 0.01;
  bool showGrid = true;
  std::string mainColor = "#ffff00";

  ManipFrame Frame() const;
  void Draw(scene::Scene& into) const;
  /// True when the event was a drag of one of its handles.
  bool HandleMouseEvent(const gui::MouseEvent& event);

  Signal<> beforeDestroyed;

 protected:
  virtual void createChildren() {}

 private:
  struct Drag {
    Manipulator* child;
    gui::Point from;
    Record atPress;
  };

  std::vector<std::shared_ptr<Manipulator>> children_;
  std::shared_ptr<AttributeNode> node_;
  std::vector<Subscription> bindings_;
  math::Vec3 position_{};
  std::optional<Drag> drag_;
};

/// The containers that are shown: `Use<Manipulators>()`.
class Manipulators {
 public:
  void Show(const std::shared_ptr<ManipContainer>& container);
  /// Those that live.
  std::vector<std::shared_ptr<ManipContainer>> Shown() { return Alive(); }
  /// Their handles, for the picture of the world.
  std::vector<scene::Tint> Draw();
  /// True when a handle took the event.
  bool HandleMouseEvent(const gui::MouseEvent& event);

 private:
  std::vector<std::shared_ptr<ManipContainer>> Alive();

  std::vector<std::weak_ptr<ManipContainer>> shown_;
};

}  // namespace tovimar::host
