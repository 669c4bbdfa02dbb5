#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The on-screen full keyboard for phones and tablets: five rows close to a desktop keyboard, with
/// Fn turning the digit row into F1 to F12. Every key but Fn goes down and up along the host's key
/// road; a key that stands for a character first types it into the field that has the keyboard.
/// A combination can be dragged with one finger from Shift or Fn. Its users make an instance each
/// (`Make`) and keep it; instances of one name share one native container, whose input goes to
/// the instance that made it. Laid out in screen pixels.
class TouchVirtualKeyboard : public std::enable_shared_from_this<TouchVirtualKeyboard> {
 public:
  static constexpr char kDefaultName[] = "default_TouchVirtualKeyboard";

  struct FnKey {
    std::string name;
    gui::Key vKey = gui::Key::Unknown;
    bool click_to_close = false;
  };

  /// One key, or a gap when it has no name.
  struct KeyRecord {
    std::string name;
    std::string name2;
    std::optional<std::string> ch;
    std::optional<std::string> ch2;
    double col = 1;
    int colorid = 1;
    gui::Key vKey = gui::Key::Unknown;
    std::optional<FnKey> fn;
    bool click_to_close = false;
    bool combo = false;
    bool dragcombo = false;
    bool isKeyDown = false;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    /// The code that went down at the press, which the release lets go of.
    gui::Key sent = gui::Key::Unknown;
    bool sentCloses = false;

    bool IsGap() const { return name.empty(); }
  };

  struct Colors {
    const char* normal;
    const char* pressed;
  };

  static std::shared_ptr<TouchVirtualKeyboard> Make();

  TouchVirtualKeyboard();
  ~TouchVirtualKeyboard();
  TouchVirtualKeyboard(const TouchVirtualKeyboard&) = delete;
  TouchVirtualKeyboard& operator=(const TouchVirtualKeyboard&) = delete;

  /// Every argument may be absent.
  TouchVirtualKeyboard& Init(std::optional<std::string> name = std::nullopt,
                             std::optional<double> left = std::nullopt,
                             std::optional<double> top = std::nullopt,
                             std::optional<double> width = std::nullopt);
  /// True shows, false hides, none toggles what is on the screen.
  void Show(std::optional<bool> shown);
  /// The state of the last `Show`.
  bool isVisible() const { return bIsVisible_; }
  /// Whether the container is on the screen now.
  bool IsVisible();
  void SetPosition(std::optional<double> left, std::optional<double> top = std::nullopt,
                   std::optional<double> width = std::nullopt);
  void SetTop(double top);
  double GetButtonWidth() const { return button_width; }
  TouchVirtualKeyboard& SetTransparency(double alpha, bool animate = false);
  void SetTransparencyImp(double alpha);
  double Transparency() const { return transparency_; }
  void SetFocusedMode(bool focused) { focused_mode_ = focused; }
  bool IsFocusedMode() const { return focused_mode_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& GetText() const { return text_; }

  void OnTouch(const gui::TouchEvent& touch);
  KeyRecord* GetButtonItem(gui::Point screen);
  void SetKeyState(KeyRecord& key, bool isDown);
  bool IsCapital() const;
  bool IsFnKeyPressed() const;
  std::optional<std::string> GetChar(const KeyRecord& key) const;
  static std::string GetItemDisplayText(const KeyRecord& key);
  std::shared_ptr<touch::ControlContainer> GetUIControl();
  void CreateWindow();
  void ClearAllKeyDown();
  void Destroy();

  /// Each time the keyboard is hidden.
  Signal<> hidden;

  std::vector<std::vector<KeyRecord>>& Layout() { return keylayout_; }
  KeyRecord* Find(std::string_view name);

  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double button_width = 0;
  double button_height = 0;
  double key_margin = 0;

  static constexpr int kZOrder = 1000;
  static constexpr double kAlphaStep = 10.0 / 256;
  static constexpr double kFingerSize = 10;
  static constexpr double kDefaultTransparency = 0.7;
  static constexpr double kTouchTransparency = 0.9;

 private:
  void SendRawKeyEvent(KeyRecord& key, bool isDown);
  void Tint(const KeyRecord& key, const char* tint);
  void Relabel(bool fn);
  void FadeTick();

  std::string name_ = kDefaultName;
  std::vector<std::vector<KeyRecord>> keylayout_;
  /// What the container draws: one button per key, in the order of the rows.
  std::shared_ptr<std::vector<touch::ButtonItem>> buttons_;
  bool bIsVisible_ = false;
  bool focused_mode_ = false;
  std::string text_;
  double transparency_ = 1;
  double target_transparency_ = 1;
  Timer fade_;
};

}  // namespace tovimar::lumiko
