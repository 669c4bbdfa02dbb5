/*
 * Draws draggable handles on things in the world and turns mouse drags into changes of named
 * values. A press on a handle starts a drag in its container, which hands each later move to that
 * handle; the handle then sets its own value, and bindings carry the change to a node's attribute
 * and back. Init registers a container with Manipulators, which holds it weakly and passes it
 * drawing and mouse events for as long as somebody else owns it. Handles are placed afresh from
 * the container's current frame for both drawing and hit testing, so the two agree.
 */
#include "host/view/Manipulators.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Color.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/entities/Entity.h"
#include "host/entities/EntityBlockModel.h"
#include "host/view/CameraController.h"

namespace tovimar::host {
namespace {

using math::Vec3;

/// How near the pointer must be to a handle's middle to take hold of it.
constexpr double kGrip = 18;
// Half the edge of a handle's cube, in world units, since Box::Around takes half sizes.
constexpr double kHandle = 0.22;
constexpr float kOpacity = 0.9F;
/// Dragging 150 pixels up scales by e.
constexpr double kPixelsPerScale = 150;
constexpr double kRadiansPerPixel = 0.01;

Value Triple(double number) { return List{number, number, number}; }

// Reads a scaling given either as a list, by its first number, or as a plain number. An empty list
// or something that is no number gives the fallback.
double FirstOf(const Value& value, double fallback) {
  if (const List* numbers = value.AsList(); numbers && !numbers->empty()) {
    return numbers->front().ToNumber().value_or(fallback);
  }
  return value.ToNumber().value_or(fallback);
}

// Half the larger horizontal side plus a margin: a box 2 wide and 4 deep gets a radius of 4 / 2 +
// 0.6 = 2.6.
double RingRadius(const ManipFrame& frame) {
  const Vec3 size = frame.bounds.Size();
  return std::max(size.x, size.z) / 2 + 0.6;
}

std::optional<gui::Point> OnScreen(const Vec3& point) {
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const auto projected = Use<CameraController>().GetCamera().Project(
      point, {static_cast<int>(screen.width), static_cast<int>(screen.height)});
  if (!projected) return std::nullopt;
  return gui::Point{projected->x, projected->y};
}

}  // namespace

// Stores without calling OnValueChange or the signal, so constructors can set defaults with it.
void ValueHolder::AddValue(std::string name, Value initial) {
  values_.Set(std::move(name), std::move(initial));
}

void ValueHolder::SetValue(std::string_view name, const Value& value) {
  // This check ends the echo between two values bound both ways: the answer that comes back equals
  // what is stored and goes no further.
  if (values_[name] == value) return;
  // Stored before anyone is told, so a listener that calls GetValue already sees the new value.
  values_.Set(std::string(name), value);
  OnValueChange(name, value);
  valueChanged.Emit(name, value);
}

ScaleManipulator::ScaleManipulator() { AddValue("scaling", Triple(1)); }

Vec3 ScaleManipulator::HandleAt(const ManipFrame& frame) const {
  return {frame.origin.x, frame.bounds.max.y + 0.6, frame.origin.z};
}

void ScaleManipulator::Draw(scene::Scene& into, const ManipFrame& frame) const {
  const Vec3 handle = HandleAt(frame);
  const Vec3 foot{handle.x, frame.bounds.max.y, handle.z};
  into.AddTintedBox({foot - Vec3(0.025, 0, 0.025), handle + Vec3(0.025, 0, 0.025)}, frame.colour,
                    kOpacity);
  into.AddTintedBox(math::Box::Around(handle, Vec3(kHandle)), frame.colour, kOpacity);
}

void ScaleManipulator::Drag(gui::Point by, const Record& atPress) {
  const double from = FirstOf(atPress["scaling"], 1);
  // Screen y grows downwards, hence the minus. From a scaling of 2, dragging 75 pixels up gives 2
  // * exp(0.5), about 3.3. The exponential keeps the sign, so dragging down shrinks without
  // passing through zero.
  SetValue("scaling", Triple(from * std::exp(-by.y / kPixelsPerScale)));
}

RotateManipulator::RotateManipulator() {
  AddValue("yaw", 0);
  AddValue("pitch", 0);
  AddValue("roll", 0);
}

Vec3 RotateManipulator::HandleAt(const ManipFrame& frame) const {
  const double yaw = GetValue("yaw").ToNumber().value_or(0);
  // It sits on the ring, above the ground, at whichever quarter turn from the yaw is nearest the
  // eye, so that what it is bound to never hides it.
  const Vec3 centre{frame.origin.x, frame.bounds.min.y + kHandle + 0.02, frame.origin.z};
  const Vec3 eye = Use<CameraController>().GetCamera().eye;
  Vec3 nearest = centre + scene::Heading(yaw) * RingRadius(frame);
  // Compares the other three quarter turns with the yaw itself; on a tie the earlier one stays.
  for (int quarter = 1; quarter < 4; ++quarter) {
    const Vec3 at = centre + scene::Heading(yaw + quarter * math::kPi / 2) * RingRadius(frame);
    if (glm::distance(at, eye) < glm::distance(nearest, eye)) nearest = at;
  }
  return nearest;
}

void RotateManipulator::Draw(scene::Scene& into, const ManipFrame& frame) const {
  if (!yawEnabled_) return;
  constexpr int kSegments = 48;
  constexpr double kBand = 0.06;
  const double radius = RingRadius(frame);
  const Vec3 centre{frame.origin.x, frame.bounds.min.y + 0.05, frame.origin.z};
  for (int step = 0; step < kSegments; ++step) {
    const Vec3 a = scene::Heading(2 * math::kPi * step / kSegments);
    // The last segment ends at a full turn, which closes the ring.
    const Vec3 b = scene::Heading(2 * math::kPi * (step + 1) / kSegments);
    // Anticlockwise as seen from above.
    into.tints.push_back({{centre + a * (radius + kBand), centre + b * (radius + kBand),
                           centre + b * (radius - kBand), centre + a * (radius - kBand)},
                          frame.colour,
                          kOpacity});
  }
  into.AddTintedBox(math::Box::Around(HandleAt(frame), Vec3(kHandle)), frame.colour, kOpacity);
}

void RotateManipulator::Drag(gui::Point by, const Record& atPress) {
  if (!yawEnabled_) return;
  // Counted from the yaw at the press: 100 pixels to the right take 0.5 to -0.5. The result isn't
  // wrapped to one turn.
  SetValue("yaw", atPress["yaw"].ToNumber().value_or(0) - by.x * kRadiansPerPixel);
}

ManipContainer::ManipContainer() = default;

// The bindings go first, so they no longer act while listeners of beforeDestroyed run. The other
// members still exist at that point.
ManipContainer::~ManipContainer() {
  bindings_.clear();
  beforeDestroyed.Emit();
}

// Needs a shared_ptr that already owns the container, because of shared_from_this, so it can't be
// called from a constructor.
void ManipContainer::Init() {
  createChildren();
  Use<Manipulators>().Show(shared_from_this());
}

void ManipContainer::AddChild(std::shared_ptr<Manipulator> child) {
  children_.push_back(std::move(child));
}

void ManipContainer::BindToValue(AttributeNode& node, std::string attribute, std::string value) {
  // Takes the present value at once, as the signal reports only later changes. The node is
  // captured by reference and must outlive the binding.
  SetValue(value, node.GetAttribute(attribute));
  bindings_.push_back(
      node.attributeChanged.Connect([this, &node, attribute, value](std::string_view changed) {
        if (changed == attribute) SetValue(value, node.GetAttribute(attribute));
      }));
}

// The node's attribute wins at the start, since the child is set from it before either side is
// connected. The two conversions should undo each other exactly, or the value that returns differs
// from the one sent and is set again.
void ManipContainer::BindBothWays(Manipulator& child, std::string value, AttributeNode& node,
                                  std::string attribute, std::function<Value(const Value&)> toNode,
                                  std::function<Value(const Value&)> toChild) {
  // Each side's change reaches the other once: a write that changes nothing tells nobody.
  child.SetValue(value, toChild(node.GetAttribute(attribute)));
  bindings_.push_back(child.valueChanged.Connect(
      [&node, attribute, value, toNode](std::string_view changed, const Value& now) {
        if (changed == value) node.SetAttribute(attribute, toNode(now));
      }));
  bindings_.push_back(node.attributeChanged.Connect(
      [&child, &node, attribute, value, toChild](std::string_view changed) {
        if (changed == attribute) child.SetValue(value, toChild(node.GetAttribute(attribute)));
      }));
}

void ManipContainer::BindToNode(const std::shared_ptr<AttributeNode>& node) { node_ = node; }

ManipFrame ManipContainer::Frame() const {
  // Without an entity the box reaches half a unit to each side and one unit up: at (3, 0, 3) it
  // spans 0 to 1 in height. The origin remains the container's position even when an entity
  // supplies the bounds.
  ManipFrame frame{.origin = position_,
                   .bounds = math::Box::Around(position_ + Vec3(0, 0.5, 0), Vec3(0.5))};
  if (const auto* entity = dynamic_cast<const Entity*>(node_.get())) {
    frame.bounds = entity->GetBounds();
  }
  // A colour that can't be parsed leaves the frame's default. Otherwise the channels are packed as
  // 0xRRGGBB, so "#ff8000" becomes 0xFF8000.
  if (const auto colour = gui::Color::Parse(mainColor)) {
    frame.colour = static_cast<scene::Rgb>(colour->r) << 16 |
                   static_cast<scene::Rgb>(colour->g) << 8 | colour->b;
  }
  return frame;
}

void ManipContainer::Draw(scene::Scene& into) const {
  const ManipFrame frame = Frame();
  if (showGrid) {
    // Grown a little so that the outline stands clear of the box's faces. A pen thinner than 0.03,
    // such as the default 0.01, is drawn at 0.03.
    into.AddOutline(scene::Grown(frame.bounds, 0.02), std::max(penWidth, 0.03), frame.colour, 0.6F);
  }
  for (const auto& child : children_) child->Draw(into, frame);
}

bool ManipContainer::HandleMouseEvent(const gui::MouseEvent& event) {
  using Type = gui::MouseEvent::Type;
  // A running drag comes before the hit test, so it goes on when the pointer leaves the handle.
  // The offset is the whole way since the press, so repeated moves don't add up.
  if (drag_ && event.type == Type::Move) {
    drag_->child->Drag(event.position - drag_->from, drag_->atPress);
    return true;
  }
  if (drag_ && event.type == Type::Release) {
    // Applies the final position before the drag is forgotten.
    drag_->child->Drag(event.position - drag_->from, drag_->atPress);
    drag_.reset();
    return true;
  }
  if (event.type != Type::Press || event.button != gui::MouseButton::Left) return false;
  const ManipFrame frame = Frame();
  // The first child within reach takes the press, even if a later one is nearer. Handles with no
  // place on the screen are passed over.
  for (const auto& child : children_) {
    const auto handle = OnScreen(child->HandleAt(frame));
    if (!handle) continue;
    const gui::Point away = event.position - *handle;
    if (std::hypot(away.x, away.y) > kGrip) continue;
    drag_ = Drag{child.get(), event.position, child->Values()};
    return true;
  }
  return false;
}

void Manipulators::Show(const std::shared_ptr<ManipContainer>& container) {
  shown_.push_back(container);
}

std::vector<std::shared_ptr<ManipContainer>> Manipulators::Alive() {
  // Expired entries are dropped here, so containers need not sign off. The returned shared
  // pointers keep the rest alive while the caller works through them.
  std::erase_if(shown_, [](const auto& weak) { return weak.expired(); });
  std::vector<std::shared_ptr<ManipContainer>> alive;
  for (const auto& weak : shown_) alive.push_back(weak.lock());
  return alive;
}

std::vector<scene::Tint> Manipulators::Draw() {
  scene::Scene handles;
  for (const auto& container : Alive()) container->Draw(handles);
  return std::move(handles.tints);
}

bool Manipulators::HandleMouseEvent(const gui::MouseEvent& event) {
  // Stops at the first container that takes the event, in the order they were shown; later ones
  // don't see it.
  return std::ranges::any_of(
      Alive(), [&](const auto& container) { return container->HandleMouseEvent(event); });
}

}  // namespace tovimar::host
