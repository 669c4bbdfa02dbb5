#pragma once

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

class TouchVirtualKeyboard;

/// The keys that a builder presses on a desktop, on a touch screen in edit mode:
/// `Use<EditKeyboard>()`. The corner panel (undo, Shift, Ctrl, Alt, Alt+Shift, Ctrl+Shift, help),
/// the extra panel at the right edge (more, the small keyboard, save, X, Shift+Tab, Tab), the block
/// buttons (Ctrl+C, Ctrl+V, Ctrl+D, delete) and the buttons beside the corner panel. Every
/// container is rebuilt from the three states on each change; a finger keeps the name of what it
/// pressed, so a rebuild under a held finger does no harm.
class EditKeyboard {
 public:
  enum class Corner { Left, Right };
  using Action = void (EditKeyboard::*)(bool press);

  /// One button; positions are design pixels.
  struct Record {
    std::string name;
    /// By state 1 to 3; a state without its own takes the last one given.
    std::vector<std::string> sprites;
    std::array<bool, 3> showCondition{};
    /// Inside the corner panel, by state, for the left and the right corner.
    std::array<gui::Point, 3> leftPos{};
    std::array<gui::Point, 3> rightPos{};
    double size = 100;
    int index = 0;
    bool isHomeEdit = false;
    bool isEditMode = false;
    Action func = nullptr;
    bool isPressed = false;
  };

  static constexpr char kFuncContainer[] = "fucnKeyboardContainerName";
  static constexpr char kExtraContainer[] = "extraKeyboardContainerName";
  static constexpr char kNormal[] = "#ffffff";
  static constexpr char kPressed[] = "#bbbbbb";
  static constexpr int extraBtnPerLine = 3;

  EditKeyboard();
  ~EditKeyboard();

  /// Connects "ModeChanged" and "WorldLoaded" once, for as long as `owner` lives.
  void StaticInit(Lifetime& owner);
  void OnGameModeChanged();
  void OnWorldLoaded();
  /// False hides everything; any other value shows what the states select.
  void show(std::optional<bool> visible = std::nullopt);
  /// Lays the extra keys out again where they are shown: a classroom's list of students at the
  /// right edge has opened, folded or closed.
  void Replace();
  TouchVirtualKeyboard& GetKeyBoard();
  void handleTouch(const gui::TouchEvent& touch);
  /// The record under a screen point, and its container's name.
  std::optional<std::pair<Record*, std::string>> getButtonItemByPositon(gui::Point screen);

  Corner showPosition = Corner::Left;
  int funcShowCondition = 1;
  int extraShowCondition = 1;
  int blockBtnShowCondition = 1;
  bool isCtrlPressed = false;
  bool isCtrlShiftPressed = false;
  bool isNewWorld = false;
  bool isKbShow = false;

  /// The names of the containers of the single buttons, in their order, as the last build made
  /// them.
  const std::vector<std::string>& singleContainerList() const { return singleContainerList_; }
  Record* Find(std::string_view name);
  /// Whether the container of a single button, or a panel, is on the screen now.
  bool IsShown(std::string_view container) const;
  /// What the extra panel shows, in its order.
  std::vector<std::string> ExtraButtons() const;

 private:
  void getFuncWindow(bool visible);
  void getExtraWindow(bool visible);
  void getSingleBtnWindow(bool visible);
  /// The HUD's windows that the unfolded panels would cover step aside while they are unfolded.
  void YieldHud(bool shown) const;
  void SingleButton(const std::string& name, bool shown, gui::Rect place, std::string sprite,
                    int zorder);
  std::shared_ptr<touch::ControlContainer> Container(const std::string& name, int zorder);
  void Tint(const std::string& container, const std::string& button, bool pressed);
  void After100ms(std::function<void()> task);
  bool ModifierHeld() const { return isCtrlPressed || isCtrlShiftPressed; }
  void ReleaseCtrlUnlessHeld();
  /// The key down at once and up 100 ms later.
  void Tap(gui::Key key);
  /// Left Ctrl and the key down at once; 100 ms later the key up, then Ctrl unless it is held.
  void TapWithCtrl(gui::Key key);

  void showBtnAction(bool press);
  void descBtnAction(bool press);
  void CtrlZAction(bool press);
  void ShiftAction(bool press);
  void CtrlAction(bool press);
  void AltAction(bool press);
  void AltShiftAction(bool press);
  void CtrlShiftAction(bool press);
  void showExtraBtnAction(bool press);
  void smallKeyboardBtnAction(bool press);
  void saveBtnAction(bool press);
  void XAction(bool press);
  void ShiftTabAction(bool press);
  void TabAction(bool press);
  void setFuncConditionBtnAction(bool press);
  void changePositonBtnAction(bool press);
  void CtrlCAction(bool press);
  void CtrlVAction(bool press);
  void CtrlDAction(bool press);
  void DelAction(bool press);
  void exitEditModenAction(bool press);

  std::vector<Record> corner_;
  std::vector<Record> extra_;
  std::vector<Record> single_;
  /// What each container draws, by the container's name.
  std::map<std::string, std::vector<touch::ButtonItem>, std::less<>> shown_;
  std::vector<std::string> singleContainerList_;
  std::shared_ptr<TouchVirtualKeyboard> keyboard_;
  Subscription keyboardHidden_;
  std::optional<AdaptWindow> descUI;
  std::list<Timer> taps_;
  bool connected_ = false;
};

}  // namespace tovimar::lumiko
