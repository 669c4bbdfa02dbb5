/*
 * Drives the on-screen editing keys as a finger would: a test finds the middle of a button, sends
 * touches there, and checks which keys came out and which panels are shown. Start has to run
 * first, since it restarts the runtime, fixes the screen size and enters editor mode before a
 * button is looked up. A key filter writes the presses and releases to events_ as "+" and "-"
 * entries, so a test can compare their order as one list.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/core/GameMode.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using Type = gui::TouchEvent::Type;

class EditKeyboardTest : public test::RuntimeTest {
 protected:
  // The touch setting is written before Restart so that the runtime comes up with it, and the
  // filter is added after Restart so that it sits on the screen the test goes on to use.
  void Start(bool touch = true) {
    if (touch) environment_.settings["touch"] = "true";
    Restart();
    Use<gui::Screen>().Resize({1920, 1080});
    subscription_ = Use<gui::Screen>().AddKeyFilter([this](gui::KeyEvent& event) {
      // Text events and auto-repeats are dropped, so a key that is held down gives a single "+"
      // entry however long it is held.
      if (event.type == gui::KeyEvent::Type::Text || event.repeat) return;
      const bool down = event.type == gui::KeyEvent::Type::Press;
      events_.push_back((down ? "+" : "-") + gui::KeyName(event.key));
    });
    Use<host::GameMode>().SetMode(host::GameMode::kEditor);
    // Called directly so that the keyboard has dealt with editor mode by the time Start returns.
    Use<EditKeyboard>().OnGameModeChanged();
  }

  /// The middle of a button on the screen.
  static gui::Point At(std::string_view container, std::string_view button) {
    // The name must be that of an existing ControlContainer; only a missing button is reported as
    // a test failure.
    const auto native = Use<gui::Screen>().Root().Find(container);
    const gui::Rect place = native->ScreenRect();
    auto* items = std::dynamic_pointer_cast<touch::ControlContainer>(native)->items;
    for (const auto& item : *items) {
      if (item.name == button) {
        // Items are placed relative to their container, so its screen position is added: an item
        // with left 10 and width 60 in a container at x 1570 is touched at 1570 + 10 + 30 = 1610.
        return {place.x + item.left + item.width / 2, place.y + item.top + item.height / 2};
      }
    }
    ADD_FAILURE() << button << " is not in " << container;
    return {};
  }
  static gui::Point Corner(std::string_view button) {
    return At(EditKeyboard::kFuncContainer, button);
  }
  // Panels with one button are named after it: "CtrlC" means the button "CtrlCbutton" in
  // "CtrlCcontainer".
  static gui::Point Single(const std::string& name) {
    return At(name + "container", name + "button");
  }
  static void Press(gui::Point at, int finger) { Use<gui::Screen>().Touch(Type::Down, finger, at); }
  static void Lift(gui::Point at, int finger) { Use<gui::Screen>().Touch(Type::Up, finger, at); }
  // Finger 9 is the default so that a tap does not collide with the low finger numbers that the
  // tests use for buttons they hold.
  static void Tap(gui::Point at, int finger = 9) {
    Press(at, finger);
    Lift(at, finger);
  }
  static EditKeyboard& Keys() { return Use<EditKeyboard>(); }

  std::vector<std::string> events_;
  Subscription subscription_;
};

TEST_F(EditKeyboardTest, WithoutTouchNoPanelShowsButTheSmallKeyboardStillHides) {
  Start(false);
  EXPECT_FALSE(Keys().IsShown(EditKeyboard::kFuncContainer));
  EXPECT_FALSE(Keys().GetKeyBoard().IsVisible());
}

TEST_F(EditKeyboardTest, ACtrlTapUnderAHeldCtrlLeavesCtrlDownAndTheBlockButtonsFollow) {
  Start();
  // One tap on showBtn takes funcShowCondition to 2, the state in which the rest of this test
  // presses Ctrl.
  Tap(Corner("showBtn"));
  EXPECT_EQ(Keys().funcShowCondition, 2);
  const gui::Point ctrl = Corner("Ctrl");
  Press(ctrl, 1);
  EXPECT_TRUE(Use<gui::Screen>().IsTouchButtonSwapped());
  EXPECT_TRUE(Keys().IsShown("Delcontainer"));
  Tap(Single("CtrlC"), 2);
  // Copying moves the block buttons on to condition 3, in which Del is hidden and CtrlV is
  // offered.
  EXPECT_EQ(Keys().blockBtnShowCondition, 3);
  EXPECT_FALSE(Keys().IsShown("Delcontainer"));
  EXPECT_TRUE(Keys().IsShown("CtrlVcontainer"));
  // The clock moves on before the list is read, because the whole key sequence of a tap is only
  // expected after this time.
  Advance(100ms);
  // The tap presses Left Ctrl again, as a press of its own, and leaves it down.
  EXPECT_EQ(events_,
            (std::vector<std::string>{"+DIK_LCONTROL", "+DIK_LCONTROL", "+DIK_C", "-DIK_C"}));
  // The tap left Ctrl down, so it is the lift of the holding finger that sends the release and
  // ends the button swap.
  Lift(ctrl, 1);
  EXPECT_EQ(events_.back(), "-DIK_LCONTROL");
  EXPECT_FALSE(Use<gui::Screen>().IsTouchButtonSwapped());
  // Ctrl+D hides every block button; the letter goes up before Ctrl.
  events_.clear();
  Tap(Single("CtrlD"));
  EXPECT_FALSE(Keys().IsShown("CtrlDcontainer"));
  Advance(100ms);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"+DIK_LCONTROL", "+DIK_D", "-DIK_D", "-DIK_LCONTROL"}));
}

TEST_F(EditKeyboardTest, CtrlGoesUpOnlyWithTheLastOfCtrlAndCtrlShift) {
  Start();
  Tap(Corner("showBtn"));
  // This button takes the condition from 2 to 3, the state in which the test uses CtrlShift beside
  // Ctrl.
  Tap(Single("setFuncConditionBtn"));
  EXPECT_EQ(Keys().funcShowCondition, 3);
  const gui::Point both = Corner("CtrlShift");
  const gui::Point ctrl = Corner("Ctrl");
  Press(both, 1);
  Press(ctrl, 2);
  // Both buttons hold Left Ctrl. Lifting the first one releases Shift, which it alone holds, but
  // Ctrl and the button swap stay until finger 2 lifts as well.
  Lift(both, 1);
  gui::Screen& screen = Use<gui::Screen>();
  EXPECT_TRUE(screen.IsKeyDown(gui::Key::LeftControl));
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftShift));
  EXPECT_TRUE(screen.IsTouchButtonSwapped());
  Lift(ctrl, 2);
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftControl));
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
  // A finger that slid off a held Shift still lets go of it.
  const gui::Point shift = Corner("Shift");
  Press(shift, 3);
  // The lift is far from the button, so the release has to be matched by finger and not by
  // position.
  Lift({900, 900}, 3);
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftShift));
}

TEST_F(EditKeyboardTest, TheExtraPanelPutsTheMoreButtonAtTheEndOfTheTopRow) {
  Start();
  // Set before show(), which lays out the buttons from the state it finds; the second half of the
  // test changes the state and calls show() again for the same reason.
  Use<SystemLumiko>().isLoadingHome = true;
  Keys().show();
  EXPECT_TRUE(Keys().IsShown("exitEditModecontainer"));
  Tap(At(EditKeyboard::kExtraContainer, "showExtraBtn"));
  EXPECT_EQ(Keys().ExtraButtons(),
            (std::vector<std::string>{"Tab", "ShiftTab", "showExtraBtn", "saveBtn",
                                      "smallKeyboardBtn", "XBtn"}));
  EXPECT_FALSE(Keys().IsShown("exitEditModecontainer"));
  const gui::Rect panel =
      Use<gui::Screen>().Root().Find(EditKeyboard::kExtraContainer)->ScreenRect();
  // Six buttons in two rows of three fill 330 by 220, and 1570 + 330 = 1900 leaves 20 to the right
  // edge of the 1920 wide screen.
  EXPECT_EQ(panel, (gui::Rect{1570, 470, 330, 220}));
  Use<SystemLumiko>().isLoadingHome = false;
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  Keys().show();
  EXPECT_EQ(Keys().ExtraButtons(),
            (std::vector<std::string>{"XBtn", "smallKeyboardBtn", "showExtraBtn"}));
  // The small keyboard shows with its button, and its hiding clears the flag.
  const gui::Point small = At(EditKeyboard::kExtraContainer, "smallKeyboardBtn");
  Tap(small);
  EXPECT_TRUE(Keys().GetKeyBoard().IsVisible());
  EXPECT_TRUE(Keys().isKbShow);
  Keys().GetKeyBoard().Show(false);
  EXPECT_FALSE(Keys().isKbShow);
  // The icon's keyboard is the same window: closing it there leaves this flag, so the next tap
  // only hides.
  Tap(small);
  TouchVirtualKeyboardIcon::GetSingleton().ShowKeyboard(false);
  EXPECT_FALSE(Keys().GetKeyBoard().IsVisible());
  EXPECT_TRUE(Keys().isKbShow);
}

}  // namespace
}  // namespace tovimar::lumiko
