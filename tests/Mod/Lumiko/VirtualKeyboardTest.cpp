/*
 * Drives the on-screen keyboard and its icon by sending touches to the screen at the middle of
 * named keys, then checks what reaches a focused text field and which key presses and releases
 * were sent. The fixture sets the screen to 1920 by 1080, on which the expected positions depend,
 * and logs presses as + and releases as - in order. The icon tests build on it to check when the
 * icon appears, where it opens the keyboard and how the two share one window with another user.
 */
#include <cmath>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using Type = gui::TouchEvent::Type;

/// A text field that has the keyboard: it keeps what is typed into it.
class Field : public gui::Container {
 public:
  Field() {
    SetFocusable(true);
    SetAcceptsText(true);
  }
  std::string typed;

 protected:
  void OnKey(gui::KeyEvent& event) override {
    if (event.type == gui::KeyEvent::Type::Text) typed += event.text;
    event.Accept();
  }
  void Describe(std::vector<gui::Control>& controls) const override {
    controls.push_back({.kind = gui::Control::Kind::Field, .rect = ScreenRect(), .focused = true});
  }
};

class VirtualKeyboardTest : public test::RuntimeTest {
 protected:
  VirtualKeyboardTest() {
    Use<gui::Screen>().Resize({1920, 1080});
    // Text events are left out, so events_ holds only presses and releases; typed characters are
    // checked through Field instead.
    subscription_ = Use<gui::Screen>().AddKeyFilter([this](gui::KeyEvent& event) {
      if (event.type == gui::KeyEvent::Type::Text) return;
      const bool down = event.type == gui::KeyEvent::Type::Press;
      events_.push_back((down ? "+" : "-") + gui::KeyName(event.key));
    });
  }

  std::shared_ptr<Field> Focus(gui::Rect place = {0, 0, 10, 10}) {
    auto field = Use<gui::Screen>().Root().Add<Field>();
    field->Place(place);
    field->Focus();
    return field;
  }

  TouchVirtualKeyboard& Keyboard() {
    keyboard_ = TouchVirtualKeyboard::Make();
    keyboard_->Init("TouchVirtualKeyboard", 200);
    keyboard_->Show(true);
    return *keyboard_;
  }

  // Key edges are relative to the keyboard, so its own left and top are added to get a screen
  // point. keyboard_ must be set and Find must know the name.
  gui::Point At(std::string_view name) {
    const auto* key = keyboard_->Find(name);
    return {keyboard_->left + (key->left + key->right) / 2,
            keyboard_->top + (key->top + key->bottom) / 2};
  }
  void Tap(std::string_view name, int finger = 1) {
    Use<gui::Screen>().Touch(Type::Down, finger, At(name));
    Use<gui::Screen>().Touch(Type::Up, finger, At(name));
  }
  void Down(std::string_view name, int finger) {
    Use<gui::Screen>().Touch(Type::Down, finger, At(name));
  }
  void Up(std::string_view name, int finger) {
    Use<gui::Screen>().Touch(Type::Up, finger, At(name));
  }

  std::vector<std::string> events_;
  std::shared_ptr<TouchVirtualKeyboard> keyboard_;
  // Holds on to the filter's registration. As the last member it is destroyed first, before
  // events_, which the filter writes to.
  Subscription subscription_;
};

TEST_F(VirtualKeyboardTest, TheKeysAreLaidOutFromTheScreenWidth) {
  TouchVirtualKeyboard& keyboard = Keyboard();
  EXPECT_EQ(keyboard.button_width, 101);
  EXPECT_EQ(keyboard.button_height, 90);
  EXPECT_EQ(keyboard.key_margin, 5);
  EXPECT_EQ(keyboard.GetUIControl()->ScreenRect(), (gui::Rect{200, 90, 1618, 450}));
  // A border shared by two cells goes to the left key.
  const auto* q = keyboard.Find("Q");
  // The keyboard is 450 high and its buttons 90, so 100 below its top is in the second row, where
  // Q lies. In that row 10 from the left edge belongs to no key, and the lookup gives null.
  EXPECT_EQ(keyboard.GetButtonItem({200 + q->right, 90 + 100}), q);
  EXPECT_EQ(keyboard.GetButtonItem({200 + 10, 90 + 100}), nullptr);
}

TEST_F(VirtualKeyboardTest, ShiftHeldByOneFingerShiftsWhatAnotherTypes) {
  const auto field = Focus();
  Keyboard();
  Down("Shift", 1);
  Tap("A", 2);
  Tap("\\", 2);
  Tap("Enter", 2);
  Up("Shift", 1);
  // CapsLock sends its key but does not change the case: with Shift up again, the A after it types
  // a small a.
  Tap("CapsLock");
  Tap("A");
  EXPECT_EQ(field->typed, "A|\ra");
  EXPECT_EQ(events_,
            (std::vector<std::string>{"+DIK_LSHIFT", "+DIK_A", "-DIK_A", "+DIK_BACKSLASH",
                                      "-DIK_BACKSLASH", "+DIK_RETURN", "-DIK_RETURN", "-DIK_LSHIFT",
                                      "+DIK_CAPITAL", "-DIK_CAPITAL", "+DIK_A", "-DIK_A"}));
}

TEST_F(VirtualKeyboardTest, ADragFromShiftTypesTheCapitalAndFromCtrlOnlyReleasesCtrl) {
  const auto field = Focus();
  Keyboard();
  gui::Screen& screen = Use<gui::Screen>();
  // The finger goes down on Shift and lifts over S, and the key under the release gets a full
  // press and release while Shift is still held. The same drag from Ctrl sends nothing for C, just
  // the release of Ctrl.
  screen.Touch(Type::Down, 1, At("Shift"));
  screen.Touch(Type::Up, 1, At("S"));
  EXPECT_EQ(field->typed, "S");
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_LSHIFT", "+DIK_S", "-DIK_S", "-DIK_LSHIFT"}));
  events_.clear();
  screen.Touch(Type::Down, 1, At("Ctrl"));
  screen.Touch(Type::Up, 1, At("C"));
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_LCONTROL", "-DIK_LCONTROL"}));
}

TEST_F(VirtualKeyboardTest, UnderCtrlAltOrFnAKeyTypesNothingButStillSendsItsKey) {
  const auto field = Focus();
  Keyboard();
  Down("Ctrl", 1);
  Tap("C", 2);
  Up("Ctrl", 1);
  Down("Alt", 1);
  Tap("X", 2);
  Up("Alt", 1);
  // Fn sends no key of its own. It changes what 2 stands for, so the log shows just F2 going down
  // and up.
  Down("Fn", 1);
  Tap("2", 2);
  Up("Fn", 1);
  EXPECT_EQ(field->typed, "");
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_LCONTROL", "+DIK_C", "-DIK_C", "-DIK_LCONTROL",
                                               "+DIK_LMENU", "+DIK_X", "-DIK_X", "-DIK_LMENU",
                                               "+DIK_F2", "-DIK_F2"}));
}

TEST_F(VirtualKeyboardTest, TheReleaseLetsGoOfTheKeyThatWentDownWhenFnWasLiftedFirst) {
  TouchVirtualKeyboard& keyboard = Keyboard();
  Down("Fn", 1);
  EXPECT_EQ(keyboard.GetUIControl()->FindItem("5")->text, "F5");
  EXPECT_EQ(keyboard.GetUIControl()->FindItem("5")->tint, "#8888ff");
  Down("5", 2);
  // Finger 2 still holds the key when its label changes back. Lifting that finger must release F5,
  // the key that was pressed, and not 5, or F5 would stay down.
  Up("Fn", 1);
  EXPECT_EQ(keyboard.GetUIControl()->FindItem("5")->text, "%\n5");
  Up("5", 2);
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_F5", "-DIK_F5"}));
  EXPECT_FALSE(Use<gui::Screen>().IsKeyDown(Key::F5));
  EXPECT_TRUE(keyboard.IsVisible());
  // F9 hides the keyboard; a drag from Fn makes it with one finger.
  Use<gui::Screen>().Touch(Type::Down, 1, At("Fn"));
  Use<gui::Screen>().Touch(Type::Up, 1, At("9"));
  EXPECT_FALSE(keyboard.IsVisible());
}

TEST_F(VirtualKeyboardTest, EscHidesTheKeyboardAndGivesTheInputMethodBack) {
  TouchVirtualKeyboard& keyboard = Keyboard();
  int hidden = 0;
  const Subscription counting = keyboard.hidden.Connect([&] { ++hidden; });
  // The input method is off while the keyboard is shown. Esc is sent as a full press and release,
  // and the hiding that goes with it fires the hidden signal once.
  EXPECT_FALSE(Use<gui::Screen>().IsInputMethodEnabled());
  Tap("Esc");
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_ESCAPE", "-DIK_ESCAPE"}));
  EXPECT_FALSE(keyboard.IsVisible());
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(Use<gui::Screen>().IsInputMethodEnabled());
}

TEST_F(VirtualKeyboardTest, AReleaseFadesToTheRestingTransparencyInSixTicks) {
  TouchVirtualKeyboard& keyboard = Keyboard();
  Down("Q", 1);
  EXPECT_EQ(keyboard.Transparency(), 0.9);
  Up("Q", 1);
  // After four spans of 33 ms the fade is still above 0.7, and after the fifth, at 165 ms, it has
  // arrived. The exact comparison requires the last step to land on the resting value, not near
  // it.
  Advance(132ms);
  EXPECT_GT(keyboard.Transparency(), 0.7);
  Advance(33ms);
  EXPECT_EQ(keyboard.Transparency(), 0.7);
}

class KeyboardIconTest : public VirtualKeyboardTest {
 protected:
  static TouchVirtualKeyboardIcon& Icon() { return TouchVirtualKeyboardIcon::GetSingleton(); }
  static void InCourse(int category) {
    Use<SystemLumiko>().Coursewares = Record{{"category", category}};
  }
  void Touch(Type type) {
    const gui::Rect place = Icon().GetUIControl()->ScreenRect();
    Use<gui::Screen>().Touch(type, 7, {place.x + 5, place.y + 5});
  }
};

TEST_F(KeyboardIconTest, APupilInACourseOfCategoryEightGetsNoIcon) {
  struct Case {
    const char* what;
    int category;
    bool employee;
    bool home;
    bool shown;
  };
  // In category 8 being an employee or loading home is each enough to get the icon; category 3
  // needs neither.
  for (const Case& c :
       {Case{"pupil", 8, false, false, false}, Case{"employee", 8, true, false, true},
        Case{"home", 8, false, true, true}, Case{"other", 3, false, false, true}}) {
    // The employee record is set in one case and never taken back, so the cases rely on the
    // restart to begin afresh. The screen size is set again for the same reason.
    Restart();
    Use<gui::Screen>().Resize({1920, 1080});
    InCourse(c.category);
    Use<SystemLumiko>().isLoadingHome = c.home;
    if (c.employee)
      Use<host::UserRecord>().info = std::make_shared<Value>(Record{{"is_employee", 1}});
    TouchVirtualKeyboardIcon::ShowSingleton(true);
    // The icon's visibility is settled 100 ms after the call, so it is still hidden at 99 ms even
    // where it will be shown.
    Advance(99ms);
    EXPECT_FALSE(Icon().isVisible()) << c.what;
    Advance(1ms);
    EXPECT_EQ(Icon().isVisible(), c.shown) << c.what;
  }
}

TEST_F(KeyboardIconTest, TheIconOpensTheKeyboardBelowAFieldInTheUpperHalf) {
  const auto field = Focus({10, 100, 200, 40});
  TouchVirtualKeyboardIcon::ShowSingleton(true);
  Advance(100ms);
  EXPECT_EQ(Icon().GetUIControl()->ScreenRect(), (gui::Rect{1110, 626, 94, 94}));
  Touch(Type::Down);
  TouchVirtualKeyboard& keyboard = Icon().GetKeyBoard();
  EXPECT_TRUE(keyboard.IsVisible());
  // The top is the field's lower edge plus 10: 100 + 40 + 10 = 150. The keyboard opened on the
  // touch going down, before any release.
  EXPECT_EQ(keyboard.top, 150);
  EXPECT_EQ(keyboard.Transparency(), 1);
  Touch(Type::Up);
  Advance(1s);
  EXPECT_EQ(keyboard.Transparency(), 0.85);
  Touch(Type::Down);
  EXPECT_FALSE(keyboard.IsVisible());
  Touch(Type::Up);

  // The same sum would give 560 here, but the top stops at 540, half the screen height. A field at
  // 700 lies in the lower half and sends the keyboard up to 90. By then the keyboard is already
  // open, so a repeated ShowKeyboard(true) also places it anew.
  field->Place({10, 510, 200, 40});
  Icon().ShowKeyboard(true);
  EXPECT_EQ(keyboard.top, 540);
  field->Place({10, 700, 200, 40});
  Icon().ShowKeyboard(true);
  EXPECT_EQ(keyboard.top, 90);
}

TEST_F(KeyboardIconTest, RepeatedShowsFollowTheScreenSizeOnce) {
  TouchVirtualKeyboardIcon::ShowSingleton(true);
  Advance(100ms);
  TouchVirtualKeyboardIcon::ShowSingleton(true);
  Advance(100ms);
  Use<gui::Screen>().Resize({1280, 720});
  Use<gui::Screen>().Resize({1920, 1080});
  // Two resizes must log two lines. Had each of the two ShowSingleton calls added its own size
  // handler, there would be four.
  const std::string logged = log_.Text();
  std::size_t lines = 0;
  for (std::size_t at = logged.find("adjust position"); at != std::string::npos;
       at = logged.find("adjust position", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2);
  TouchVirtualKeyboard& keyboard = Icon().GetKeyBoard();
  EXPECT_EQ(keyboard.left, 1222);
  EXPECT_EQ(keyboard.width, 656);
  EXPECT_EQ(keyboard.button_width, 41);
  EXPECT_EQ(keyboard.button_height, 41);
  EXPECT_EQ(keyboard.key_margin, 3);
}

TEST_F(KeyboardIconTest, AnIconShownForOneOpeningOnlyHidesWithThatClosingOnly) {
  // The icon was not showing before, so it appears for this opening alone and goes away when the
  // keyboard closes.
  Icon().ShowKeyboard(true);
  EXPECT_TRUE(Icon().isVisible());
  Icon().ShowKeyboard(false);
  EXPECT_FALSE(Icon().isVisible());
  // Shown by the host this time: the keyboard's closing leaves it.
  Icon().Show(true);
  Icon().ShowKeyboard(true);
  Icon().ShowKeyboard(false);
  EXPECT_TRUE(Icon().isVisible());
}

TEST_F(KeyboardIconTest, TheSharedKeyboardTakesTheKeysWhereTheOtherUserPutThem) {
  // The edit panels' keyboard made the shared window first, so its handlers take the touches.
  const auto first = Keyboard().shared_from_this();
  first->Show(false);
  const auto field = Focus({10, 100, 200, 40});
  Icon().ShowKeyboard(true);
  // At and Tap work from keyboard_, so it is pointed at the icon's keyboard to aim at the keys
  // where that one has laid them out. The local first keeps the earlier keyboard alive meanwhile.
  keyboard_ = Icon().GetKeyBoard().shared_from_this();
  EXPECT_EQ(keyboard_->top, 150);
  Tap("Q");
  EXPECT_EQ(field->typed, "q");
  // Laid out afresh for another screen by the icon alone.
  Use<gui::Screen>().Resize({1280, 720});
  Icon().ShowSingleton(true);
  Advance(100ms);
  Use<gui::Screen>().Resize({1920, 1080});
  Icon().ShowKeyboard(true);
  EXPECT_EQ(keyboard_->left, 1222);
  // Only P's own press and release may follow. A touch judged by the former layout would give
  // another key or none.
  events_.clear();
  Tap("P");
  EXPECT_EQ(field->typed, "qp");
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_P", "-DIK_P"}));
}

}  // namespace
}  // namespace tovimar::lumiko
