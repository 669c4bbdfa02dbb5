/*
 * Keeps one icon that opens and closes a full on-screen keyboard, and answers the host's filter
 * for it. A show request passes the course rule, waits for a screen size and then sets the icon's
 * visibility. A touch on the icon turns the keyboard on or off, and the release fades it. A size
 * change runs the layout again, which hides the container for a moment. The icon's flag and the
 * container's own visibility are kept apart, so Show sets both together.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"

#include <cmath>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kFilter[] = "Mod.Lumiko.Common.TouchMiniKeyboard.TouchVirtualKeyboardIcon";
constexpr double kKeyboardLeft = 200;
constexpr int kCourseWithoutKeyboard = 8;

// A user record without info, or without a readable flag, counts as no employee, so the course
// rule applies.
bool IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  return info && (*info)["is_employee"].ToInteger() == 1;
}

/// A pupil in a course of category 8, outside the own home, gets no icon.
bool Refused() {
  const SystemLumiko& system = Use<SystemLumiko>();
  if (system.IsMyHome() || system.Coursewares.IsNil()) return false;
  return system.Coursewares["category"].ToInteger() == kCourseWithoutKeyboard && !IsEmployee();
}

}  // namespace

TouchVirtualKeyboardIcon::TouchVirtualKeyboardIcon() { Init(kName); }

TouchVirtualKeyboardIcon::~TouchVirtualKeyboardIcon() = default;

TouchVirtualKeyboardIcon& TouchVirtualKeyboardIcon::GetSingleton() {
  return Use<TouchVirtualKeyboardIcon>();
}

bool TouchVirtualKeyboardIcon::IsSingletonVisible() {
  const auto* icon = FindModule<TouchVirtualKeyboardIcon>();
  return icon && icon->isVisible();
}

void TouchVirtualKeyboardIcon::ShowSingleton(bool show) {
  // The rule is put to a show request at the time of the call, not when the wait ends; a hide
  // request passes unchanged.
  if (show && Refused()) show = false;
  TouchVirtualKeyboardIcon& icon = GetSingleton();
  // Assigning the timer replaces a wait that is still running, so the latest request decides.
  icon.waitForScreen_ = Timer::Every(100ms, 300ms, [&icon, show] {
    if (Use<gui::Screen>().GetSize().width <= 0) return;
    icon.waitForScreen_.Stop();
    icon.Show(show);
    // Once is enough: every later show would add another handler that lays everything out again.
    if (!show || icon.sizeHandler_) return;
    icon.sizeHandler_ = Use<gui::Screen>().sizeChanged.Connect([&icon] { icon.OnScreenResized(); });
  });
}

void TouchVirtualKeyboardIcon::OnScreenResized() {
  const gui::Size size = Use<gui::Screen>().GetSize();
  log::Info(kName, "adjust position {}, {}", size.width, size.height);
  SetPosition();
  // Needs the left and width that SetPosition has just renewed: with 1110 and 94 the keyboard
  // starts at floor(1110 + 112.8) = 1222.
  GetKeyBoard().SetPosition(std::floor(left + 1.2 * width));
}

void TouchVirtualKeyboardIcon::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter(kFilter, [] {
    return Record{
        {"ShowSingleton",
         MakeFunction([](Args arguments) { ShowSingleton(arguments[0].IsTruthy()); })},
        {"IsSingletonVisible", MakeFunction([] { return IsSingletonVisible(); })},
        {"ShowKeyboard", MakeFunction([](Args arguments) {
           GetSingleton().ShowKeyboard(arguments[0].IsTruthy());
         })},
    };
  }));
}

TouchVirtualKeyboardIcon& TouchVirtualKeyboardIcon::Init(std::string name) {
  name_ = std::move(name);
  SetPosition();
  return *this;
}

std::shared_ptr<touch::ControlContainer> TouchVirtualKeyboardIcon::GetUIControl() {
  // The handler looks up the singleton at touch time, so the constructor can fetch the container
  // through Init without asking for the instance it is still building.
  auto container = touch::ControlContainer::Get(
      name_, [](const gui::TouchEvent& touch) { GetSingleton().OnTouch(touch); }, kZOrder);
  container->background = atlas::GetIconUrl("mainFrame", "main_icon_jianpan.png");
  container->items = &caption_;
  return container;
}

void TouchVirtualKeyboardIcon::SetPosition() {
  // CreateWindow hides the container but leaves bIsVisible_ alone, so a visible icon has to be
  // shown again at the end or the flag and the screen would disagree.
  const bool wasVisible = isVisible();
  left = touch::AdapterWidth(1110);
  top = touch::AdapterHeight(626);
  width = touch::AdapterWidth(94);
  height = width;
  GetUIControl()->Place({left, top, width, height});
  CreateWindow();
  if (wasVisible) Show(true);
}

void TouchVirtualKeyboardIcon::CreateWindow() {
  const auto container = GetUIControl();
  container->SetVisible(false);
  caption_ = {{.name = "text", .width = width, .height = height, .text = text_}};
  container->Invalidate();
}

void TouchVirtualKeyboardIcon::Show(std::optional<bool> shown) {
  const auto container = GetUIControl();
  const bool visible = shown.value_or(!container->IsVisible());
  container->SetVisible(visible);
  bIsVisible_ = visible;
}

// None keeps the text and just redraws. The text is also held in text_, from which CreateWindow
// builds the caption anew.
void TouchVirtualKeyboardIcon::SetText(std::optional<std::string> text) {
  if (text) text_ = std::move(*text);
  if (!caption_.empty()) caption_.front().text = text_;
  GetUIControl()->Invalidate();
}

void TouchVirtualKeyboardIcon::SetTransparency(double alpha) {
  if (alpha == transparency_) return;
  transparency_ = alpha;
  // Rounds down to a step of 1/255: 0.5 gives 127.5, hence 127/255.
  GetUIControl()->SetOpacity(std::floor(alpha * 255) / 255);
}

TouchVirtualKeyboard& TouchVirtualKeyboardIcon::GetKeyBoard() {
  if (!keyboard_) {
    keyboard_ = TouchVirtualKeyboard::Make();
    keyboard_->Init(kKeyboardName, kKeyboardLeft);
    keyboard_->SetTransparency(0.5);
    keyboardHidden_ = keyboard_->hidden.Connect([] {});
  }
  return *keyboard_;
}

void TouchVirtualKeyboardIcon::ShowKeyboard(bool show) {
  TouchVirtualKeyboard& keyboard = GetKeyBoard();
  isShowing_ = show;
  if (!show) {
    keyboard.Show(false);
    if (hideIconWhenClosed_) {
      Show(false);
      // The icon was hidden before this opening only; a later opening decides afresh.
      hideIconWhenClosed_ = false;
    }
    return;
  }
  // An icon that was hidden is shown for as long as the keyboard is open, and the flag makes the
  // closing call hide it again.
  if (!isVisible()) {
    hideIconWhenClosed_ = true;
    Show(true);
  }
  keyboard.SetTransparency(1);
  keyboard.Show(true);
  const auto field = touch::FocusedInput();
  if (!field) {
    keyboard.SetTop(keyboard.button_height);
    keyboard.SetFocusedMode(false);
    return;
  }
  const double screenHeight = Use<gui::Screen>().GetSize().height;
  // A field centred in the upper half gets the keyboard 10 below it, but no lower than mid-screen.
  // On a height of 720, a field at 100 with height 40 gives 150; one at 300 with height 100 would
  // give 410 and is held at 360.
  if (field->y + field->height / 2 < screenHeight / 2) {
    keyboard.SetTop(std::min(field->y + field->height + 10, std::floor(screenHeight / 2)));
  } else {
    keyboard.SetTop(keyboard.button_height);
  }
  keyboard.SetFocusedMode(true);
}

void TouchVirtualKeyboardIcon::OnTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  // The press opens the keyboard opaque and the release fades it. ShowKeyboard sets isShowing_, so
  // the release after a closing press changes nothing.
  if (touch.type == Type::Down) {
    ShowKeyboard(!GetKeyBoard().IsVisible());
  } else if (touch.type == Type::Up && isShowing_) {
    GetKeyBoard().SetTransparency(
        GetKeyBoard().IsFocusedMode() ? kFocusedTransparency : kDefaultTransparency, true);
  }
}

}  // namespace tovimar::lumiko
