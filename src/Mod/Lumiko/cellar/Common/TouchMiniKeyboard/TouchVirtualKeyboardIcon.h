#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

class TouchVirtualKeyboard;

/// The small icon left of the action buttons that opens and closes the on-screen full keyboard:
/// `GetSingleton()`, one for the run. The host shows and hides it through the filter
/// "TouchVirtualKeyboardIcon" (`ShowSingleton`); a pupil in a course of category 8 gets none.
class TouchVirtualKeyboardIcon {
 public:
  static constexpr char kName[] = "TouchVirtualKeyboardIcon";
  static constexpr char kKeyboardName[] = "TouchVirtualKeyboard";
  static constexpr int kZOrder = -5;

  TouchVirtualKeyboardIcon();
  ~TouchVirtualKeyboardIcon();

  static TouchVirtualKeyboardIcon& GetSingleton();
  static bool IsSingletonVisible();
  /// Waits until the screen has a size, then shows or hides the icon, under the category rule.
  static void ShowSingleton(bool show);
  /// Answers the host's filter for as long as `owner` lives.
  static void Register(Lifetime& owner);

  TouchVirtualKeyboardIcon& Init(std::string name);
  /// The icon takes its fixed design rectangle, whatever is given.
  void SetPosition();
  /// True shows, false hides, none toggles what is on the screen.
  void Show(std::optional<bool> shown);
  bool isVisible() const { return bIsVisible_; }
  void ShowKeyboard(bool show);
  void OnTouch(const gui::TouchEvent& touch);
  TouchVirtualKeyboard& GetKeyBoard();
  void SetTransparency(double alpha);
  void SetText(std::optional<std::string> text);
  std::shared_ptr<touch::ControlContainer> GetUIControl();
  void CreateWindow();

  bool isShowing() const { return isShowing_; }
  bool hideIconWhenClosed() const { return hideIconWhenClosed_; }
  /// Whether the screen's size signal is connected.
  bool FollowsScreenSize() const { return sizeHandler_.has_value(); }

  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  static constexpr double kDefaultTransparency = 0.5;
  static constexpr double kFocusedTransparency = 0.85;

 private:
  void OnScreenResized();

  std::string name_ = kName;
  std::string text_;
  std::vector<touch::ButtonItem> caption_;
  std::shared_ptr<TouchVirtualKeyboard> keyboard_;
  double transparency_ = 1;
  bool bIsVisible_ = false;
  bool isShowing_ = false;
  bool hideIconWhenClosed_ = false;
  std::optional<Subscription> sizeHandler_;
  Subscription keyboardHidden_;
  Timer waitForScreen_;
};

}  // namespace tovimar::lumiko
