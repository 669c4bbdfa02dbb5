#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The editing keys of a hardware keyboard for a touch screen: Ctrl, Alt, Shift and two
/// combinations toggled on and off, Ctrl+C, Ctrl+V, Ctrl+Z, Tab and Shift+Tab held with the finger,
/// and a Delete that removes the selected blocks: `Use<TouchFuncKeyboard>()`. One key is active at
/// a time: pressing a key first lets go of the one pressed before.
class TouchFuncKeyboard {
 public:
  static constexpr char kName[] = "default_TouchFuncKeyboard";
  static constexpr int kZOrder = 31;

  /// 1 toggles, 2 is held with the finger, 3 runs its own press and release.
  enum class Type { Toggle = 1, Click = 2, Special = 3 };

  struct FuncKey {
    touch::ButtonItem item;
    Type type = Type::Click;
    bool bTouchSwap = false;
  };

  TouchFuncKeyboard();

  /// Answers the filter through which the host and world programs reach the panel.
  static void Register(Lifetime& owner);

  /// Moves every button to the current scale and lets go of the last key; only false hides.
  void show(std::optional<bool> shown = std::nullopt);
  /// Closes the help page and, unless false, opens it again.
  void showDesc(std::optional<bool> shown);
  void handleTouch(const gui::TouchEvent& touch);
  std::shared_ptr<touch::ControlContainer> getContainer();
  /// A key's name, "questionBtn", or none.
  std::optional<std::string> getButtonItem(gui::Point screen);
  void updataKeyboardBtn(FuncKey& button);
  /// The given key, else the one pressed last.
  void clearButtonState(FuncKey* button = nullptr);
  void refreshUIComponent();
  /// Builds the container hidden, with every button at the current scale.
  void initUIComponent();

  FuncKey* Find(const std::string& name);
  const std::optional<std::string>& currClickedBtn() const { return currClickedBtn_; }
  bool IsShown();
  bool bshowDesc = false;

 private:
  gui::Rect Scaled(const touch::ButtonItem& item) const;

  std::map<std::string, FuncKey> keylayout_;
  touch::ButtonItem questionBtn_;
  touch::ButtonItem titleLable_;
  /// What the container draws: the keys, then the question button and the title plate.
  std::vector<touch::ButtonItem> shown_;
  std::optional<std::string> currClickedBtn_;
  std::optional<AdaptWindow> descUI_;
  double left_ = 0;
  double top_ = 0;
};

}  // namespace tovimar::lumiko
