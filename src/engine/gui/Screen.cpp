/*
 * Turns pointer, touch and keyboard input into events for a tree of containers, and paints that
 * tree over a scene. A mouse event goes to the captor, else to the container that got the press,
 * else to the one under the pointer, and climbs from there through its parents until accepted. A
 * key event passes the filters first, then climbs from the focused container, and may end at the
 * scene. Modal containers cut off what lies beneath them. Hovered, pressed, focused and capturing
 * containers are held weakly, so one that is gone reads as null.
 */
#include "engine/gui/Screen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <ranges>

#include "engine/core/Log.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Theme.h"
#include "engine/runtime/Time.h"

namespace tovimar::gui {
namespace {

using Containers = std::vector<std::shared_ptr<Container>>;

// Turns a std::exception into a log line, so that the caller still finishes its own bookkeeping,
// such as forgetting the pressed container after a release.
void Guard(std::string_view activity, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    log::Error("gui", "{} failed: {}", activity, error.what());
  }
}

// Parents come before their children and earlier siblings before later ones, so the last entry is
// the topmost. A hidden container takes its whole subtree out.
void AppendInDrawingOrder(const std::shared_ptr<Container>& container, Containers& shown) {
  if (!container->IsVisible()) return;
  shown.push_back(container);
  for (const auto& child : container->Children()) AppendInDrawingOrder(child, shown);
}

std::shared_ptr<Container> ParentOf(const Container& container) {
  return container.Parent() ? container.Parent()->shared_from_this() : nullptr;
}

}  // namespace

Screen::Screen() : root_(std::make_shared<Container>("root")) {
  root_->rootOf_ = this;
  root_->SetClickThrough(true);
  root_->Place(Rect::At({}, kDefaultSize));
}

// Someone may still share the root, so it must not keep pointing at a screen that is gone.
Screen::~Screen() { root_->rootOf_ = nullptr; }

void Screen::Resize(Size size) {
  const auto side = [](double length) {
    // Whole pixels, and at least one: 0.4 is floored to 0 and then raised to 1.
    return std::clamp<double>(std::floor(length), 1, Image::kMaxSide);
  };
  size = {side(size.width), side(size.height)};
  // Compared after rounding, so going from 800 to 800.7 neither places the root again nor emits.
  if (size == GetSize()) return;
  Guard("resizing", [&] {
    root_->Place(Rect::At({}, size));
    sizeChanged.Emit();
  });
}

Subscription Screen::SetScene(Scene& scene) {
  *scene_ = &scene;
  Invalidate();
  // Slot and root are held weakly, since the subscription may outlive the screen. It clears the
  // slot only while that still names its own scene: after setting A and then B, ending A's
  // subscription leaves B in place.
  return Subscription([slot = std::weak_ptr(scene_), root = std::weak_ptr(root_), mine = &scene] {
    const auto current = slot.lock();
    if (!current || *current != mine) return;
    *current = nullptr;
    if (const auto shown = root.lock()) shown->Invalidate();
  });
}

Subscription Screen::AddKeyFilter(std::function<void(KeyEvent&)> filter) {
  return keyFilters_.Connect([filter = std::move(filter)](KeyEvent& event) {
    // Once one filter has accepted the event, those called after it no longer see it.
    if (!event.accepted) filter(event);
  });
}

void Screen::InvalidateAfter(Duration delay) {
  const Instant due = Now() + delay;
  // With a repaint due in 100 ms, a request for 500 ms is dropped, while one for 20 ms replaces
  // the timer.
  if (repaint_.IsActive() && repaintAt_ <= due) return;
  repaintAt_ = due;
  repaint_ = Timer::After(delay, [this] { Invalidate(); });
}

const Image& Screen::Frame() {
  // The flag is cleared before painting, so an Invalidate made while painting survives and the
  // next call paints again.
  if (!std::exchange(dirty_, false)) return frame_;

  const Size size = GetSize();
  if (frame_.Width() != size.width || frame_.Height() != size.height) {
    frame_ = Image(static_cast<int>(size.width), static_cast<int>(size.height));
  }
  Painter painter(frame_);
  // The image is reused while the size stays the same, so the backdrop has to wipe the previous
  // picture.
  painter.SetPen(theme::kBackdrop);
  painter.FillRect(Rect::At({}, size));
  Guard("painting the scene", [&] {
    // Undoes the scene's transform and clip even when its Paint throws, before the containers are
    // painted.
    const auto saved = painter.Saved();
    if (*scene_) (*scene_)->Paint(painter, size);
  });
  Guard("painting", [&] { root_->Paint(painter); });
  PaintComposition(painter);
  return frame_;
}

void Screen::PaintComposition(Painter& painter) const {
  if (composition_.empty()) return;
  const Font font;
  // The extra 4 leaves 2 on either side of the centred text. A caret lower than a line box still
  // gets a box of full height.
  const Rect box{caret_.x, caret_.y, TextWidth(composition_, font) + 4,
                 std::max(caret_.height, font.LineBoxHeight())};
  painter.SetPen(kWhite);
  painter.FillRect(box);
  painter.SetPen(theme::kAccent);
  painter.FillRect({box.x, box.Bottom() - 1, box.width, 1});
  painter.SetPen(theme::kText);
  painter.SetFont(font);
  painter.DrawCenteredText(box, composition_);
}

void Screen::MoveMouse(Point position) {
  mouse_ = position;
  UpdateHover();
  // With several buttons down, a move reports only the first in the set's order.
  const MouseButton held = buttons_.empty() ? MouseButton::None : *buttons_.begin();
  Route(NewMouseEvent(MouseEvent::Type::Move, held), MouseTarget());
}

void Screen::PressMouse(MouseButton button) {
  // The containers may have changed since the last move, so hover is brought up to date before the
  // press.
  UpdateHover();
  const auto target = MouseTarget();
  // Only the first button down decides who owns the press. Where a modal container blocks the
  // pointer, neither a container nor the scene becomes the owner.
  if (buttons_.empty()) {
    pressed_ = target;
    pressedScene_ = !target && FromTopModal().empty();
  }
  buttons_.insert(button);
  // Focus moves before the press is routed, so that a SetFocus in the press handler has the last
  // word.
  FocusPressed(target);
  Route(NewMouseEvent(MouseEvent::Type::Press, button), target);
}

void Screen::ReleaseMouse(MouseButton button) {
  if (!buttons_.contains(button)) return;
  const auto target = MouseTarget();
  // The release of a press that closed its window is no click on whatever lay beneath.
  const auto pressed = pressed_.lock();
  // A press that a modal container blocked has no owner, so its release counts as orphaned too,
  // unless a captor is alive.
  const bool orphaned = !pressedScene_ && !IsOnScreen(pressed) && capture_.expired();
  // Erased before routing, so that handlers see the button up and a nested release of it returns
  // at once.
  buttons_.erase(button);
  if (!orphaned) {
    Route(NewMouseEvent(MouseEvent::Type::Release, button), target);
  } else if (pressed && pressed->HearsReleaseWhenHidden()) {
    Route(NewMouseEvent(MouseEvent::Type::Release, button), pressed);
  }
  // With left and right both down, releasing left keeps the owner; it is forgotten when right goes
  // up as well.
  if (buttons_.empty()) {
    pressed_.reset();
    pressedScene_ = false;
  }
  UpdateHover();
}

void Screen::Touch(TouchEvent::Type type, int id, Point position) {
  using Type = TouchEvent::Type;
  // Moves and releases of a finger that never went down are ignored.
  if (type != Type::Down && !touches_.contains(id)) return;
  if (type == Type::Down) {
    // A second Down for the same id first ends the old touch, so that a mouse button it held is
    // let go.
    if (touches_.contains(id)) Touch(Type::Up, id, position);
    touches_[id] = {.owner = ContainerAt(position)};
  }
  Finger& finger = touches_[id];
  TouchEvent event;
  event.type = type;
  event.position = position;
  event.id = id;
  Guard("a touch handler", [&] {
    // The owner was chosen at Down, so a finger that slides off its container still reports to it.
    for (auto target = finger.owner.lock(); target && !event.accepted; target = ParentOf(*target)) {
      target->OnTouch(event);
    }
  });
  const bool mouseFree = std::ranges::none_of(
      touches_, [](const auto& entry) { return entry.second.mouse.has_value(); });
  if (type == Type::Down && !event.accepted && mouseFree) {
    const MouseButton button = touchButtonSwapped_ ? MouseButton::Right : MouseButton::Left;
    // Kept with the finger, so that swapping the buttons during the touch still releases the one
    // that was pressed. From here on the finger drives the mouse even if a container accepts its
    // later touch events.
    finger.mouse = button;
    MoveMouse(position);
    PressMouse(button);
  } else if (finger.mouse) {
    MoveMouse(position);
    if (type == Type::Up) ReleaseMouse(*finger.mouse);
  }
  // Erased last, because `finger` refers into the map and the release above still reads it.
  if (type == Type::Up) touches_.erase(id);
}

void Screen::TurnWheel(double steps) {
  MouseEvent event = NewMouseEvent(MouseEvent::Type::Wheel, MouseButton::None);
  event.wheel = steps;
  Route(event, MouseTarget());
}

void Screen::PressKey(Key key, bool again) {
  // The insert runs in either case and tells whether the key was up. A second press without a
  // release is a repeat, or a fresh press if `again` is set.
  const bool repeat = !keys_.insert(key).second && !again;
  Route({.type = KeyEvent::Type::Press, .key = key, .modifiers = GetModifiers(), .repeat = repeat});
}

void Screen::ReleaseKey(Key key) {
  // The key leaves the set before the event is built, so releasing the only Shift held reports no
  // shift.
  if (keys_.erase(key) == 0) return;
  Route({.type = KeyEvent::Type::Release, .key = key, .modifiers = GetModifiers()});
}

void Screen::CommitText(std::string text) {
  SetComposition({});
  Route({.type = KeyEvent::Type::Text, .modifiers = GetModifiers(), .text = std::move(text)});
}

void Screen::SetComposition(std::string text) {
  if (text == composition_) return;
  composition_ = std::move(text);
  Invalidate();
}

void Screen::ReleaseAll() {
  // The loops walk copies, because each release erases from the set itself.
  for (const auto held = keys_; const Key key : held) ReleaseKey(key);
  for (const auto held = buttons_; const MouseButton button : held) ReleaseMouse(button);
}

void Screen::Click(Point position, MouseButton button) {
  MoveMouse(position);
  PressMouse(button);
  ReleaseMouse(button);
}

void Screen::Strike(KeyChord chord) {
  std::vector<Key> keys;
  if (chord.modifiers.control) keys.push_back(Key::LeftControl);
  if (chord.modifiers.shift) keys.push_back(Key::LeftShift);
  if (chord.modifiers.alt) keys.push_back(Key::LeftAlt);
  keys.push_back(chord.key);
  for (const Key key : keys) PressKey(key);
  // Released in reverse order: Control+S goes Control down, S down, S up, Control up, so the
  // release of S still carries the modifier.
  for (; !keys.empty(); keys.pop_back()) ReleaseKey(keys.back());
}

Modifiers Screen::GetModifiers() const {
  return {.shift = IsKeyDown(Key::LeftShift) || IsKeyDown(Key::RightShift),
          .control = IsKeyDown(Key::LeftControl) || IsKeyDown(Key::RightControl),
          .alt = IsKeyDown(Key::LeftAlt) || IsKeyDown(Key::RightAlt)};
}

std::shared_ptr<Container> Screen::Focused() const {
  auto focused = focused_.lock();
  // A hidden container is not reported but stays remembered, so it has the focus again once it is
  // shown.
  return IsOnScreen(focused) ? focused : nullptr;
}

void Screen::SetFocus(const std::shared_ptr<Container>& container) {
  const auto previous = std::exchange(focused_, container).lock();
  if (previous == container) return;
  SetComposition({});
  if (previous) previous->OnFocusChanged(false);
  // The OnFocusChanged(false) above may move the focus itself. The nested call has then told the
  // new holder, and this one stays quiet.
  if (container && focused_.lock() == container) container->OnFocusChanged(true);
}

std::shared_ptr<Container> Screen::ContainerAt(Point position) const {
  bool blocked = false;
  return Hit(*root_, position, blocked);
}

std::shared_ptr<Container> Screen::Hit(Container& container, Point position, bool& blocked) {
  if (!container.visible_ || !container.enabled_) return nullptr;
  // Last drawn is tried first. Children come before the container's own bounds, so a child that
  // sticks out of its parent can still be hit.
  for (auto child = container.children_.rbegin(); child != container.children_.rend(); ++child) {
    if (auto hit = Hit(**child, position, blocked); hit || blocked) return hit;
  }
  const Point local = container.FromScreen(position);
  if (Rect::At({}, container.LocalSize()).Contains(local)
          ? container.HitTest(local)
          : container.takesPressesBeyond_ || container.HitTestBeyond(local)) {
    return container.shared_from_this();
  }
  // Reached only when neither the container nor its children were hit. The callers then stop too,
  // so nothing beneath a modal container is found.
  blocked = container.modal_;
  return nullptr;
}

bool Screen::IsOnScreen(const std::shared_ptr<Container>& container) const {
  return container && container->GetScreen() == this && container->IsShown();
}

Containers Screen::FromTopModal() const {
  Containers shown;
  AppendInDrawingOrder(root_, shown);
  const auto modal = std::ranges::find_if(shown.rbegin(), shown.rend(), &Container::IsModal);
  if (modal == shown.rend()) return {};
  // base() lies one past the modal container, hence prev: from root, a, m, b with m modal, the
  // result is m, b.
  return {std::prev(modal.base()), shown.end()};
}

std::shared_ptr<Container> Screen::MouseTarget() const {
  if (auto captor = capture_.lock(); IsOnScreen(captor)) return captor;
  if (auto pressed = pressed_.lock(); IsOnScreen(pressed)) return pressed;
  // While the scene owns the press, null keeps containers that the pointer crosses from taking
  // over the drag.
  return pressedScene_ ? nullptr : ContainerAt(mouse_);
}

MouseEvent Screen::NewMouseEvent(MouseEvent::Type type, MouseButton button) const {
  return {.type = type,
          .position = mouse_,
          .local = mouse_,
          .button = button,
          .modifiers = GetModifiers()};
}

void Screen::UpdateHover() {
  const auto hovered = MouseTarget();
  // Stored before the handlers run, so that one which moves the mouse compares against the new
  // container. Leave and Enter go to these two alone and do not climb to parents.
  const auto previous = std::exchange(hovered_, hovered).lock();
  if (previous == hovered) return;

  const auto notify = [this](const std::shared_ptr<Container>& container, MouseEvent::Type type) {
    if (!container) return;
    MouseEvent event = NewMouseEvent(type, MouseButton::None);
    event.local = container->FromScreen(mouse_);
    Guard("a mouse handler", [&] { container->OnMouse(event); });
  };
  notify(previous, MouseEvent::Type::Leave);
  notify(hovered, MouseEvent::Type::Enter);
}

void Screen::FocusPressed(std::shared_ptr<Container> pressed) {
  // Null means either the scene, which then gets the keyboard, or a spot blocked by a modal
  // container, where focus stays as it is.
  if (!pressed && !FromTopModal().empty()) return;
  const bool onScene = !pressed;
  while (pressed && !pressed->focusable_) pressed = ParentOf(*pressed);
  // An on-screen key or a toolbar button leaves the keyboard where it is.
  if (pressed || onScene) Guard("a focus handler", [&] { SetFocus(pressed); });
}

void Screen::Route(MouseEvent event, std::shared_ptr<Container> target) {
  Guard("a mouse handler", [&] {
    if (!target) {
      const bool endsPress = event.type == MouseEvent::Type::Release;
      // A modal container keeps moves, presses and the wheel from the scene, but a release gets
      // through, so that a drag begun before the container opened can end.
      if (*scene_ && (endsPress || FromTopModal().empty())) (*scene_)->OnMouse(event);
      return;
    }
    for (; target && !event.accepted; target = ParentOf(*target)) {
      event.local = target->FromScreen(event.position);
      target->OnMouse(event);
    }
  });
}

void Screen::Route(KeyEvent event) {
  Guard("a key handler", [&] {
    keyFilters_.Emit(event);

    // Looked up after the filters have run, since one of them may have moved the focus.
    auto target = Focused();
    const Containers reachable = FromTopModal();
    // Focus beneath the topmost modal container does not count, nor does having none: the modal
    // container itself gets the key instead.
    if (!reachable.empty() && std::ranges::find(reachable, target) == reachable.end()) {
      target = reachable.front();
    }
    for (; target && !event.accepted; target = ParentOf(*target)) target->OnKey(event);
    if (!event.accepted && reachable.empty() && *scene_) (*scene_)->OnKey(event);
  });
}

}  // namespace tovimar::gui
