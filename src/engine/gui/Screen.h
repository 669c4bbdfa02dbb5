#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/gui/Container.h"
#include "engine/gui/Events.h"
#include "engine/gui/Image.h"
#include "engine/runtime/Timer.h"

namespace tovimar::gui {

/// What lies behind all containers and gets the input that none of them takes.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void Paint(Painter& painter, Size screenSize) = 0;
  virtual void OnMouse(MouseEvent& event) = 0;
  virtual void OnKey(KeyEvent& event) = 0;
};

/// The current state's tree of containers, with its pointer and keyboard: `Use<Screen>()`. It knows
/// no window: a DesktopWindow, the console and tests all give it input and ask for its picture
/// through the same functions. An exception that escapes a handler is logged and ends that event.
class Screen {
 public:
  static constexpr Size kDefaultSize{1280, 720};

  Screen();
  ~Screen();

  Container& Root() { return *root_; }
  Size GetSize() const { return root_->Bounds().GetSize(); }
  void Resize(Size size);
  Signal<> sizeChanged;

  /// The scene must outlive the subscription. A later one replaces it.
  Subscription SetScene(Scene& scene);
  /// Sees every key event first, and keeps it from everyone else by accepting it.
  Subscription AddKeyFilter(std::function<void(KeyEvent&)> filter);

  // Painting.

  void Invalidate() { dirty_ = true; }
  /// For what changes by itself, such as a caret. The earliest request holds.
  void InvalidateAfter(Duration delay);
  bool IsDirty() const { return dirty_; }
  /// The screen's picture, painted anew only if it was invalidated.
  const Image& Frame();

  // Input, real or injected.

  void MoveMouse(Point position);
  void PressMouse(MouseButton button = MouseButton::Left);
  void ReleaseMouse(MouseButton button = MouseButton::Left);
  void TurnWheel(double steps);
  /// A press of a key that is already down is an auto-repeat, unless `again` says that it was
  /// pressed anew (an on-screen key that goes down a second time without a release in between).
  void PressKey(Key key, bool again = false);
  void ReleaseKey(Key key);
  /// Typed characters, or an input method's result.
  void CommitText(std::string text);
  /// What an input method is still composing; it is drawn at the caret.
  void SetComposition(std::string text);
  /// The operating system's input method takes typing only while this holds, as when an on-screen
  /// keyboard stands in for it.
  void SetInputMethodEnabled(bool enabled) { inputMethodEnabled_ = enabled; }
  bool IsInputMethodEnabled() const { return inputMethodEnabled_; }
  /// Lets go of every key and button, as when the application loses the keyboard.
  void ReleaseAll();

  /// Several fingers at once, each by its id. A finger that no container takes moves the mouse and
  /// holds its left button (the right one while touch buttons are swapped), one finger at a time.
  void Touch(TouchEvent::Type type, int id, Point position);
  /// Some finger is down.
  bool IsTouchInputting() const { return !touches_.empty(); }
  /// Set while an on-screen control wants a touch on the world to act as the right button.
  void SetTouchButtonSwapped(bool swapped) { touchButtonSwapped_ = swapped; }
  bool IsTouchButtonSwapped() const { return touchButtonSwapped_; }

  /// Move, press and release.
  void Click(Point position, MouseButton button = MouseButton::Left);
  /// Presses and releases a key with its modifiers.
  void Strike(KeyChord chord);

  Point MousePosition() const { return mouse_; }
  bool IsButtonDown(MouseButton button) const { return buttons_.contains(button); }
  bool IsKeyDown(Key key) const { return keys_.contains(key); }
  Modifiers GetModifiers() const;

  // Focus and capture.

  /// Null when the scene has the keyboard.
  std::shared_ptr<Container> Focused() const;
  void SetFocus(const std::shared_ptr<Container>& container);
  /// Where typed text will appear, on the screen, so that an input method can stand beside it.
  void SetCaret(const Rect& caret) { caret_ = caret; }
  const Rect& Caret() const { return caret_; }
  /// Sends every mouse event to one container until null is given. Without this, whoever gets a
  /// press gets the mouse until the release.
  void SetCapture(const std::shared_ptr<Container>& container) { capture_ = container; }
  /// Who would get a press there; null for the scene, or where a modal container blocks it.
  std::shared_ptr<Container> ContainerAt(Point position) const;

 private:
  bool IsOnScreen(const std::shared_ptr<Container>& container) const;
  /// The topmost modal container and all that lies above it; empty when there is none.
  std::vector<std::shared_ptr<Container>> FromTopModal() const;
  static std::shared_ptr<Container> Hit(Container& container, Point position, bool& blocked);
  std::shared_ptr<Container> MouseTarget() const;
  MouseEvent NewMouseEvent(MouseEvent::Type type, MouseButton button) const;
  void UpdateHover();
  void FocusPressed(std::shared_ptr<Container> pressed);
  void Route(MouseEvent event, std::shared_ptr<Container> target);
  void Route(KeyEvent event);
  void PaintComposition(Painter& painter) const;

  std::shared_ptr<Container> root_;
  std::shared_ptr<Scene*> scene_ = std::make_shared<Scene*>();
  Signal<KeyEvent&> keyFilters_;

  Image frame_;
  bool dirty_ = true;
  Timer repaint_;
  Instant repaintAt_;

  Point mouse_;
  std::set<MouseButton> buttons_;
  std::set<Key> keys_;
  std::weak_ptr<Container> hovered_;
  std::weak_ptr<Container> focused_;
  std::weak_ptr<Container> capture_;
  std::weak_ptr<Container> pressed_;
  bool pressedScene_ = false;
  Rect caret_;
  std::string composition_;
  bool inputMethodEnabled_ = true;

  struct Finger {
    std::weak_ptr<Container> owner;
    /// The button it holds when it drives the mouse.
    std::optional<MouseButton> mouse;
  };
  std::map<int, Finger> touches_;
  bool touchButtonSwapped_ = false;
};

}  // namespace tovimar::gui
