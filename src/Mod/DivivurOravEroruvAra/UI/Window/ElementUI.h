#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"
#include "engine/core/Value.h"
#include "engine/gui/Color.h"
#include "engine/gui/Container.h"
#include "engine/gui/Font.h"
#include "engine/gui/Geometry.h"

namespace tovimar::gui {
class Painter;
}

namespace tovimar::ruz::ui {

class Element;

/// The side of an element that faces the person: where it is, how it draws itself and what it does
/// with input. Element is its only direct subclass and adds the tree, the style and the layout.
class ElementUI {
 public:
  ElementUI(const ElementUI&) = delete;
  ElementUI& operator=(const ElementUI&) = delete;
  virtual ~ElementUI() = default;

  // Visibility and geometry (ElementUI.cpp).

  void SetVisible(bool visible);
  /// The element's own switch, whatever its style says.
  bool GetVisible() const { return visible_; }
  /// Switched on, and neither `display: none` nor `visibility: hidden` at the last layout.
  bool IsVisible() const;
  /// Switched on and not `display: none`: it takes part in layout, drawing and queries.
  bool IsExist() const;
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  /// The z-index as the layout wrote it: zero-padded to six characters.
  const std::string& GetZIndex() const { return zIndex_; }
  void SetZIndex(std::string zIndex) { zIndex_ = std::move(zIndex); }

  /// The border box, from the left top corner of the parent's.
  const gui::Rect& GetGeometry() const { return rect_; }
  /// The content box, in the same coordinates.
  gui::Rect GetContentGeometry() const;
  gui::Point GetPosition() const { return rect_.Position(); }
  gui::Size GetSize() const { return rect_.GetSize(); }
  double GetX() const { return rect_.x; }
  double GetY() const { return rect_.y; }
  double GetWidth() const { return rect_.width; }
  double GetHeight() const { return rect_.height; }
  void SetGeometry(const gui::Rect& rect);
  /// Leaves the window position stale until UpdateWindowPos.
  void SetPosition(gui::Point position);
  void SetSize(gui::Size size);
  void SetX(double x) { SetPosition({x, rect_.y}); }
  void SetY(double y) { SetPosition({rect_.x, y}); }
  void SetWidth(double width) { SetSize({width, rect_.height}); }
  void SetHeight(double height) { SetSize({rect_.width, height}); }
  /// The position or the size has changed.
  virtual void OnSize() {}

  gui::Point GetWindowPos() const { return windowRect_.Position(); }
  gui::Size GetWindowSize() const { return windowRect_.GetSize(); }
  /// From the window element's own position.
  gui::Point GetRelWindowPos() const;
  gui::Point GetScreenPos() const;
  gui::Point GetScrollPos() const;
  /// Goes on to the children when the element moved, or when forced.
  void UpdateWindowPos(bool force = false);

  // Drawing (ElementUIDrawing.cpp).

  /// Asks for a new paint of the window; needed after any change that only drawing would show.
  void Invalidate() const;
  /// Draws the element and its tree; the painter's origin is the parent's corner.
  void Render(gui::Painter& painter);
  /// Draws the element alone. A transform that it sets holds for its children too.
  virtual void OnRender(gui::Painter& painter);
  virtual void RenderOutline(gui::Painter& painter);
  virtual void RenderBackground(gui::Painter& painter);
  virtual void RenderBorder(gui::Painter& painter);
  virtual void RenderContent(gui::Painter&) {}

  gui::Font GetFont() const;
  double GetFontSize() const;
  double GetLineHeight() const;
  gui::Color GetColor(gui::Color fallback = gui::kBlack) const;
  /// An image string.
  std::optional<std::string> GetBackground() const;
  std::optional<gui::Color> GetBackgroundColor() const;

  /// What the element is to someone who operates the window by name. Fill in the kind and whatever
  /// the element knows best; the window adds the rectangle, the focus, a missing name (from `name`
  /// or `id`) and a missing label (from the text inside). By default, what has an `onclick` handler
  /// is a button.
  virtual std::optional<gui::Control> DescribeControl() const;

  // Input (ElementUIInput.cpp). Points are on the screen.

  /// All four edges belong to the element.
  virtual bool IsContainPoint(gui::Point point) const;
  gui::Point GetRelPoint(gui::Point point) const { return point - GetScreenPos(); }
  bool IsHover() const { return hover_; }
  virtual bool IsDraggable() const;

  void CaptureMouse();
  virtual void ReleaseMouseCapture();
  bool IsMouseCaptured() const;
  std::shared_ptr<Element> GetMouseCapture() const;

  virtual bool IsCanFocus() const { return canFocus_; }
  /// Whether typing goes into the element: while it has the focus, every key stays with it and the
  /// input method is on. Other elements keep only the keys that they handle.
  virtual bool TakesTyping() const { return false; }
  /// Whether a mouse press gives the element the focus. One that does not (a button) leaves the
  /// window without one, so that the keys after a click go to the world, not to the button again.
  virtual bool TakesFocusOnPress() const { return true; }
  void SetCanFocus(bool canFocus) { canFocus_ = canFocus; }
  bool IsFocus() const;
  /// Takes the focus, or clears the window's if the element cannot take it.
  virtual void FocusIn();
  virtual void FocusOut() { SetFocus(nullptr); }
  std::shared_ptr<Element> GetFocus() const;
  void SetFocus(const std::shared_ptr<Element>& element);
  /// Makes the current style of the normal, focus and hover layers.
  virtual void SelectStyle();

  virtual void OnClick(MouseEvent& event);
  virtual void OnContextMenu(MouseEvent&) {}
  virtual void OnChange(const Value& value);
  virtual void OnHover(bool hovered);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnFocusIn();
  virtual void OnFocusOut();

  // On the way in, from the outermost element under the pointer. A finger that drags across an
  // element whose content runs beyond its height scrolls it, as a wheel would, and presses
  // nothing that it began on.
  virtual void OnMouseDownCapture(MouseEvent& event);
  virtual void OnMouseMoveCapture(MouseEvent& event);
  virtual void OnMouseUpCapture(MouseEvent& event);
  virtual void OnMouseWheelCapture(MouseEvent&) {}
  // On the way out, from the innermost.
  virtual void OnMouseDown(MouseEvent& event);
  virtual void OnMouseMove(MouseEvent& event);
  virtual void OnMouseUp(MouseEvent& event);
  virtual void OnMouseWheel(MouseEvent& event);

  virtual void OnKeyDown(KeyEvent&) {}
  virtual void OnKeyUp(KeyEvent&) {}
  /// Typed text.
  virtual void OnKey(KeyEvent&) {}

 private:
  friend class Element;
  friend class HoverWalk;
  friend class RenderPasses;

  struct Drag {
    gui::Point startPointer;
    /// The element's, or for a window its container's.
    gui::Point startPosition;
    /// The pointer has gone far enough, and the element follows it.
    bool isDragging = false;
  };

  /// From a finger's press on an element that scrolls until its release.
  struct FingerScroll {
    /// In the window's pixels, and on the screen.
    double startY;
    double startScreenY;
    double startOffset;
    /// What the finger pressed first, which lets go of the press once the finger scrolls.
    std::weak_ptr<Element> pressed;
    bool isScrolling = false;
  };

  ElementUI() = default;
  Element& Self();
  const Element& Self() const;
  gui::Point DragPointer(const MouseEvent& event) const;
  void DragTo(gui::Point position);
  void EndDrag();

  gui::Rect rect_;
  gui::Rect windowRect_;
  std::string zIndex_;
  /// From a left press on a draggable element until the release.
  std::unique_ptr<Drag> drag_;
  std::unique_ptr<FingerScroll> fingerScroll_;
  bool visible_ = true;
  bool active_ = false;
  bool hover_ = false;
  bool canFocus_ = false;
  bool rendering_ = false;
};

}  // namespace tovimar::ruz::ui
