#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/gui/Events.h"

namespace tovimar::ruz::ui {

class Element;

/// Input on its way through a window. It is made with std::make_shared, since page code may keep
/// it.
class Event : public Object, public std::enable_shared_from_this<Event> {
 public:
  /// "mousePressEvent", "keyReleaseEvent" and so on.
  virtual std::string_view GetTypeName() const = 0;

  void Accept() { accepted_ = true; }
  bool IsAccepted() const { return accepted_; }
  /// The handle that an attribute handler receives.
  Value ToValue() { return shared_from_this(); }

 private:
  bool accepted_ = false;
};

/// In a scaled window, screen positions count the window's own pixels from its corner on, so that
/// they compare with the positions of its elements.
class MouseEvent final : public Event {
 public:
  using Type = gui::MouseEvent::Type;

  /// `windowCorner` is the window's left top on the screen. Notes a press or release for later
  /// events, whichever window they go to.
  MouseEvent(const gui::MouseEvent& native, gui::Point windowCorner);

  std::string_view GetTypeName() const override;
  Type GetType() const { return native_.type; }
  gui::MouseButton GetButton() const { return native_.button; }
  /// "left", "right", "middle" or empty.
  std::string_view GetButtonName() const;
  bool IsLeftButton() const { return native_.button == gui::MouseButton::Left; }
  /// Steps of the wheel: 1 is one up, -1 one down.
  double GetDelta() const { return native_.wheel; }
  gui::Modifiers GetModifiers() const { return native_.modifiers; }

  gui::Point GetScreenPos() const { return screen_; }
  gui::Point GetWindowPos() const { return native_.local; }
  /// From the left top corner of the element that the event was last pointed at.
  gui::Point GetElementPos() const { return inElement_; }
  /// On the screen, at the last press and at the last release.
  gui::Point GetMouseDownPos() const { return down_; }
  gui::Point GetMouseUpPos() const { return up_; }
  /// Whether the pointer is 4 pixels or more from the last press along either axis.
  bool IsMove() const;

  /// Points the event at the element whose handler comes next.
  void SetElement(const std::shared_ptr<Element>& element);
  std::shared_ptr<Element> GetElement() const { return element_.lock(); }
  /// The element under the pointer, or the one that has captured the mouse.
  void SetTarget(const std::shared_ptr<Element>& target) { target_ = target; }
  std::shared_ptr<Element> GetTarget() const { return target_.lock(); }

 private:
  gui::MouseEvent native_;
  gui::Point screen_;
  gui::Point inElement_;
  gui::Point down_;
  gui::Point up_;
  std::weak_ptr<Element> element_;
  std::weak_ptr<Element> target_;
};

/// A key going down or up, or typed text.
class KeyEvent final : public Event {
 public:
  using Type = gui::KeyEvent::Type;

  explicit KeyEvent(gui::KeyEvent native) : native_(std::move(native)) {}

  std::string_view GetTypeName() const override;
  Type GetType() const { return native_.type; }
  gui::Key GetKey() const { return native_.key; }
  gui::Modifiers GetModifiers() const { return native_.modifiers; }
  gui::Shortcut GetShortcut() const { return native_.ToShortcut(); }
  /// What was typed, or committed by the input method.
  const std::string& GetCommitString() const { return native_.text; }

 private:
  gui::KeyEvent native_;
};

}  // namespace tovimar::ruz::ui
