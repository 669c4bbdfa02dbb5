#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The action buttons at the lower right: jump, fly with up and down, Left Shift, X, J and K, and
/// the chat button with its message dot. `Use<FeatKeyboard>()`; each button is a container of its
/// own. On touch platforms it also watches whether the world lets the player fly.
class FeatKeyboard {
 public:
  /// 2 sends its keys while held; 3 runs its own press and release.
  enum class Type { Click = 2, Special = 3 };

  struct Button {
    touch::ButtonItem item;
    Type type = Type::Click;
    std::string downFunc;
    std::string upFunc;
  };

  FeatKeyboard();

  /// Registers the filter "OnWorldLoaded" and starts the fly watch on touch platforms.
  void StaticInit(Lifetime& owner);
  /// Nil shows; only false hides.
  void show(std::optional<bool> visible = std::nullopt);
  /// Places the buttons again, for a classroom's list of students that opened or closed.
  void Replace();
  void showMsgDot();
  void hideMsgDot();
  void showFlyBtn();
  void hideFlyBtn();
  void OnWorldLoaded();
  void handleTouch(const gui::TouchEvent& touch);

  std::shared_ptr<touch::ControlContainer> getUIControl(const std::string& name);
  bool IsShown(const std::string& name);
  /// Where the shown buttons lie on the screen.
  std::vector<gui::Rect> ShownRects();
  bool isClickFly() const { return isClickFly_; }

 private:
  void Press(Button& button);
  void Release(Button& button);
  void flyBtnDown();
  void ChatToggle();
  void Tick();
  Button* getItem(gui::Point screen);

  std::map<std::string, Button> btnList_;
  touch::ButtonItem msgDot_;
  bool isClickFly_ = false;
  bool lastCanFlySetting_ = false;
  bool shownOnce_ = false;
  Timer tickTimer_;
  Timer upTimer_;
};

}  // namespace tovimar::lumiko
