#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Container.h"
#include "engine/gui/Events.h"
#include "engine/gui/Font.h"
#include "engine/gui/Key.h"
#include "host/ui/Page.h"

// What the on-screen controls share: buttons drawn on the design canvas and scaled by the screen
// width, a native container per control that takes touches (and mouse events as the finger -1),
// and keys that go down and up along the host's real input road.

namespace tovimar::lumiko::touch {

/// v design pixels in screen pixels along the width, unrounded.
double AdapterWidth(double v);
/// v design pixels in screen pixels along the height, unrounded.
double AdapterHeight(double v);

inline constexpr char kNormal[] = "#ffffff";
inline constexpr char kPressed[] = "#888888";

/// One on-screen button; its rectangle is in screen pixels relative to its container.
struct ButtonItem {
  std::string name;
  std::string background;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  std::vector<gui::Key> keys;
  bool isPressed = false;
  bool isDragged = false;
  /// Where the picture is drawn, when it has moved away from the hit rectangle.
  double drawLeft = 0;
  double drawTop = 0;
  bool visible = true;
  std::string tint = kNormal;
  /// Drawn over the picture, centred; a line break starts a second line.
  std::string text;
  std::string textColor = "#000000";
  gui::Font font;
  /// The picture is drawn this far inside the rectangle on every side.
  double inset = 0;
  /// Without a picture, the tint itself fills the button, as a plain white texture tinted would.
  bool solid = false;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  /// Edges included.
  bool Contains(gui::Point point) const {
    return point.x >= left && point.x <= right() && point.y >= top && point.y <= bottom();
  }
};

/// The native container of a control: it draws its picture and its buttons and hands every touch
/// and mouse event on as a touch.
class ControlContainer : public gui::Container {
 public:
  using Handler = std::function<void(const gui::TouchEvent&)>;

  ControlContainer(std::string name, Handler handler)
      : Container(std::move(name)), handler_(std::move(handler)) {}

  std::string background;
  /// The background is the tint itself, as a plain white texture tinted would be.
  bool solid = false;
  std::vector<ButtonItem>* items = nullptr;
  /// Keeps what `items` points into alive, for controls that are not state singletons.
  std::shared_ptr<void> itemsOwner;

  /// Laid over the container's own picture.
  void SetTint(std::string tint) {
    tint_ = std::move(tint);
    Invalidate();
  }
  const std::string& Tint() const { return tint_; }

  /// A colour mask of white with this opacity, over the container and its buttons.
  void SetOpacity(double opacity) {
    opacity_ = opacity;
    Invalidate();
  }
  double Opacity() const { return opacity_; }
  /// The shown button of that name.
  ButtonItem* FindItem(std::string_view name);

  /// Shows or hides the control as its owner wants it; while it yields to pages it stays hidden,
  /// and it is as last wanted once they have closed.
  void Want(bool visible);
  bool IsWanted() const { return wanted_; }
  /// Steps aside while the page is open: a page that lies where the control does. The fingers on
  /// it are lifted, so that nothing it holds stays held under the page.
  void YieldTo(host::Page& page);
  bool IsYielding() const { return yielding_ > 0; }

  /// Finds the control's container under the screen's root by name, or makes it there.
  static std::shared_ptr<ControlContainer> Get(std::string_view name, const Handler& handler,
                                               int zorder);

 protected:
  void OnPaint(gui::Painter& painter) override;
  void OnMouse(gui::MouseEvent& event) override;
  void OnTouch(gui::TouchEvent& event) override;
  /// Its shown buttons, by name, so that the console and tests press them as a finger would; a
  /// control without buttons is one, by its own name.
  void Describe(std::vector<gui::Control>& controls) const override;
  /// A finger that holds a key lets go of it also when its control was hidden meanwhile; the mouse
  /// is a finger too.
  bool HearsReleaseWhenHidden() const override { return true; }

 private:
  /// Keeps where each finger that went down on the control is, until it lifts.
  void Follow(const gui::TouchEvent& touch);
  /// Hands the control the lift of every finger that holds it; their later moves are no drag.
  void LetGo();

  Handler handler_;
  std::map<int, gui::Point> fingers_;
  std::string tint_ = kNormal;
  double opacity_ = 1;
  bool wanted_ = true;
  int yielding_ = 0;
};

/// Presses or releases a key as a keyboard would.
void EmitKey(gui::Key key, bool down);
/// Delivers text to whatever has the keyboard, as an input method would.
void EmitText(std::string text);
/// Where the text field that has the keyboard lies on the screen; none while no field has it.
std::optional<gui::Rect> FocusedInput();
/// The operating system's input method; the on-screen keyboard switches it off while it shows.
void SetInputMethodEnabled(bool enabled);
/// The touch-button-swapped flag of the mouse facility.
void SetTouchButtonSwapped(bool swapped);
/// The first button whose rectangle holds the point, in layout order.
ButtonItem* HitTest(std::vector<ButtonItem>& items, gui::Point local);
/// Runs a host command through the command manager.
void RunCommand(std::string_view line);
/// A phone or a tablet, or a desktop that says it takes touches (`touch=true`).
bool IsTouchPlatform();
/// A phone or a tablet, or a desktop that says it takes touches, whatever the fingers do now.
bool IsTouchProfile();
bool IsMobilePlatform();

}  // namespace tovimar::lumiko::touch
