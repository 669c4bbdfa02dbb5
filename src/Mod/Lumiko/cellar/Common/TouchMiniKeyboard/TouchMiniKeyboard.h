#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The older direction pad, which nothing in the client puts up: `Use<LegacyDirectionPad>()`.
/// Its arms send one tap of their key when tapped, and a drag on an arm lifts or lowers the
/// focused entity instead. It stretches with the screen's aspect, and "right" sends F.
class LegacyDirectionPad {
 public:
  static constexpr char kName[] = "TouchMiniKeyboard";
  static constexpr char kDirectionName[] = "DIRECTION";

  struct Item {
    touch::ButtonItem item;
    bool flyUpDown = true;
    bool click_only = true;
    bool isKeyDown = false;
    double delta = 0;
    Timer timer;
  };

  LegacyDirectionPad();

  static LegacyDirectionPad& getSingleton();
  /// Offers the module to whoever loads it by its path, for as long as `owner` lives.
  static void Register(Lifetime& owner);
  static void checkShow(std::optional<bool> shown) { getSingleton().show(shown); }
  /// True shows, false hides, none toggles.
  void show(std::optional<bool> shown);
  void create();
  std::shared_ptr<touch::ControlContainer> getDirectionContainer();
  /// A whole-screen mask that only carries the transparency; it takes no input.
  std::shared_ptr<touch::ControlContainer> GetUIControl();
  LegacyDirectionPad& SetTransparency(double alpha);
  void Destroy();
  void OnTouch(const gui::TouchEvent& touch);
  Item* GetButtonItem(gui::Point screen);
  void SetKeyState(Item& item, bool isDown);
  void SendRawKeyEvent(const Item& item, bool isDown);
  static std::string GetItemDisplayText(const Item& item);
  Item* GetRightMouseButtonItem() { return &keylayout_.front(); }
  Item* GetCtrlKey() { return &keylayout_.front(); }
  void getDirectionBtn(gui::Point) {}

  std::vector<Item>& Layout() { return keylayout_; }

 private:
  /// The screen's ratios when the pad was first used.
  double widthRatio_;
  double heightRatio_;
  gui::Size screen_;
  std::vector<Item> keylayout_;
  std::vector<touch::ButtonItem> shown_;
  double transparency_ = 1;
};

}  // namespace tovimar::lumiko
