#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Anchor.h"
#include "engine/gui/Events.h"
#include "engine/gui/Geometry.h"

namespace tovimar::gui {

class Painter;
class Screen;

/// A text or a control that a person could see, for the console and for tests.
struct Control {
  enum class Kind { Text, Button, Field, CheckBox, Radio, Select, Other };

  Kind kind = Kind::Text;
  /// What code calls it; may be empty.
  std::string name;
  /// The text itself, a button's caption, a field's placeholder.
  std::string label;
  /// What a field shows (a password stays masked), or "true" for a checked box.
  std::string value;
  /// The part of it that shows, on the screen. Empty while it is scrolled out of view.
  Rect rect;
  bool enabled = true;
  bool focused = false;
};

/// A rectangle of the screen that draws itself and takes input; derive from it to do either.
/// It is made with std::make_shared, and its parent owns it. Children lie above their parent, in
/// z-order, and among equals the later above the earlier.
class Container : public std::enable_shared_from_this<Container> {
 public:
  explicit Container(std::string name = {}) : name_(std::move(name)) {}
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  virtual ~Container();

  const std::string& Name() const { return name_; }

  // The tree.

  /// Takes the child from any earlier parent.
  void AddChild(std::shared_ptr<Container> child);
  template <typename T, typename... Arguments>
  std::shared_ptr<T> Add(Arguments&&... arguments) {
    auto child = std::make_shared<T>(std::forward<Arguments>(arguments)...);
    AddChild(child);
    return child;
  }
  /// Leaves its parent. A handler may do this to its own container.
  void Remove();
  void RemoveChildren();
  Container* Parent() const { return parent_; }
  /// From the lowest to the topmost.
  const std::vector<std::shared_ptr<Container>>& Children() const { return children_; }
  /// The first descendant of that name.
  std::shared_ptr<Container> Find(std::string_view name) const;
  /// Whether `other` is this container or a descendant.
  bool Encloses(const Container& other) const;
  /// Null while it is not under a screen's root.
  Screen* GetScreen() const;

  void SetZOrder(int zOrder);
  int ZOrder() const { return zOrder_; }
  /// Above the siblings of its z-order.
  void BringToFront();

  // Geometry.

  /// The rectangle is in the parent's coordinates and follows the parent's size.
  void Place(Anchor anchor, const Rect& rect);
  void Place(const Rect& rect) { Place(Anchor::LeftTop, rect); }
  /// Magnifies what it holds; its rectangle stays, so that less of its own coordinates fits in.
  void SetScale(double scale) { SetScale(scale, scale); }
  /// Each axis by its own factor, which stretches what it holds.
  void SetScale(double horizontal, double vertical);
  /// The horizontal factor as `width`, the vertical one as `height`.
  Size GetScale() const { return scale_; }
  /// In the parent's coordinates.
  const Rect& Bounds() const { return bounds_; }
  /// Its size in its own coordinates.
  Size LocalSize() const { return {bounds_.width / scale_.width, bounds_.height / scale_.height}; }
  Rect ScreenRect() const { return ToScreen(Rect::At({}, LocalSize())); }
  Rect ToScreen(const Rect& local) const;
  Point FromScreen(Point point) const;

  // Behaviour.

  void SetVisible(bool visible);
  bool IsVisible() const { return visible_; }
  /// It and all its ancestors are visible.
  bool IsShown() const;
  /// The mouse passes a disabled container and its children by.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  /// The mouse passes through it, but not through its children.
  void SetClickThrough(bool clickThrough) { clickThrough_ = clickThrough; }
  bool IsClickThrough() const { return clickThrough_; }
  /// While it is shown, nothing that lies below it gets input, the scene included.
  void SetModal(bool modal) { modal_ = modal; }
  bool IsModal() const { return modal_; }
  /// It shades the whole screen, beyond its rectangle too, and takes the presses there, so that
  /// nothing below its shade answers them.
  void SetTakesPressesBeyond(bool takes) { takesPressesBeyond_ = takes; }
  bool TakesPressesBeyond() const { return takesPressesBeyond_; }
  /// A press gives it the keyboard.
  void SetFocusable(bool focusable) { focusable_ = focusable; }
  /// While it has the keyboard, typing reaches it as text, through the input method.
  void SetAcceptsText(bool acceptsText) { acceptsText_ = acceptsText; }
  virtual bool AcceptsText() const { return acceptsText_; }
  void Focus();
  bool HasFocus() const;
  /// A window whose way out is Esc closes and says so; the others say no. The key bindings ask
  /// the windows from the topmost down before Esc opens the menu.
  virtual bool LeaveByEscape() { return false; }

  /// Asks for a new paint. Nothing is drawn again unless something asks.
  void Invalidate() const;

  /// What it and its descendants show, in drawing order; nothing while it is hidden.
  std::vector<Control> ListControls() const;

 protected:
  /// The origin is its left top corner; the painter's state is restored afterwards.
  virtual void OnPaint(Painter&) {}
  /// What is not accepted goes on to the parent.
  virtual void OnMouse(MouseEvent&) {}
  /// What is not accepted goes on to the parent; a down that nobody takes drives the mouse.
  virtual void OnTouch(TouchEvent&) {}
  /// What is not accepted goes on to the parent, and at last to the scene.
  virtual void OnKey(KeyEvent&) {}
  virtual void OnFocusChanged(bool /*focused*/) {}
  /// Its rectangle on the screen may have changed.
  virtual void OnGeometryChanged() {}
  /// Whether it takes the mouse at a point within its rectangle.
  virtual bool HitTest(Point /*local*/) const { return !clickThrough_; }
  /// Whether it takes the mouse at a point beyond its rectangle, where it draws something that
  /// opened over its edge, such as a drop-down list.
  virtual bool HitTestBeyond(Point /*local*/) const { return false; }
  /// Whether the release of a press on it still comes to it when it was hidden meanwhile; for
  /// controls that hold keys down from the press to the release.
  virtual bool HearsReleaseWhenHidden() const { return false; }
  /// Adds what it shows itself, without its children.
  virtual void Describe(std::vector<Control>& /*controls*/) const {}

 private:
  friend class Screen;

  void InsertByZOrder(std::shared_ptr<Container> child);
  void UpdateBounds();
  void Paint(Painter& painter);
  void AppendControls(std::vector<Control>& controls) const;

  std::string name_;
  Container* parent_ = nullptr;
  Screen* rootOf_ = nullptr;
  std::vector<std::shared_ptr<Container>> children_;

  Anchor anchor_ = Anchor::LeftTop;
  Rect anchored_;
  Rect bounds_;
  Size scale_{1, 1};
  int zOrder_ = 0;

  bool visible_ = true;
  bool enabled_ = true;
  bool clickThrough_ = false;
  bool modal_ = false;
  bool takesPressesBeyond_ = false;
  bool focusable_ = false;
  bool acceptsText_ = false;
};

}  // namespace tovimar::gui
