/*
 * Drives the movement controls on the screen with simulated touches and mouse moves and checks
 * which of W, A, S and D are held. DirectionKeyboard is a pad with four arms and DirectionRocker a
 * joystick; TouchMiniKeyboard shows the chosen one and makes it yield while pages lie over it. A
 * test changes its settings first, then calls SetScreen, which restarts the runtime, and fetches
 * the modules after that. The last tests cover the home's building bar and the icon of the virtual
 * keyboard.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/CommandTable.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using Type = gui::TouchEvent::Type;

class TouchControlsTest : public test::RuntimeTest {
 protected:
  // Restart comes first, so that the new size goes to the restarted runtime's screen. Modules and
  // the screen have to be fetched after this call.
  void SetScreen(gui::Size size) {
    Restart();
    Use<gui::Screen>().Resize(size);
  }

  /// The direction pad shown on a 1920x1080 screen; gives where it stands.
  gui::Rect ShowPad() {
    SetScreen({1920, 1080});
    Use<DirectionKeyboard>().show(true);
    return Use<DirectionKeyboard>().getContainer()->ScreenRect();
  }

  static bool Down(Key key) { return Use<gui::Screen>().IsKeyDown(key); }
};

TEST_F(TouchControlsTest, ThePadPressesTheFirstArmOnASharedEdgeAndFollowsTheFinger) {
  const gui::Rect place = ShowPad();
  // The pad is 300 wide and works as three by three fields of 100. The arms are the middle fields
  // of its sides: W around (150, 50), A around (50, 150), S around (150, 250) and D around (250,
  // 150). The corners and the centre press nothing.
  EXPECT_EQ(place, (gui::Rect{290, 660, 300, 300}));
  gui::Screen& screen = Use<gui::Screen>();
  // The point (100, 100) is where the upper and the left arm meet. Just one key may go down, and W
  // comes first.
  screen.Touch(Type::Down, 1, {place.x + 100, place.y + 100});
  EXPECT_TRUE(Down(Key::W));
  EXPECT_FALSE(Down(Key::A));
  // Over the centre the walk stops; on the lower arm it goes the other way.
  screen.Touch(Type::Update, 1, {place.x + 150, place.y + 150});
  EXPECT_FALSE(Down(Key::W));
  screen.Touch(Type::Update, 1, {place.x + 150, place.y + 250});
  EXPECT_TRUE(Down(Key::S));
  // Off the pad the key stays down until the finger lifts.
  screen.Touch(Type::Update, 1, {900, 100});
  EXPECT_TRUE(Down(Key::S));
  screen.Touch(Type::Up, 1, {900, 100});
  EXPECT_FALSE(Down(Key::S));
  // A touch that begins in a corner presses what it slides onto.
  screen.Touch(Type::Down, 2, {place.x + 10, place.y + 10});
  EXPECT_FALSE(Down(Key::W));
  screen.Touch(Type::Update, 2, {place.x + 10, place.y + 150});
  EXPECT_TRUE(Down(Key::A));
  screen.Touch(Type::Up, 2, {place.x + 10, place.y + 150});
}

TEST_F(TouchControlsTest, ThePadIsScaledByTheScreenWidth) {
  SetScreen({2560, 1440});
  // Everything grows by 2560 / 1920 = 4/3: x is 290 × 4/3 = 386.67 and the width 300 × 4/3 = 400.
  // The gap of 120 below the pad becomes 160, so y is 1440 - 160 - 400 = 880.
  const gui::Rect place = Use<DirectionKeyboard>().getContainer()->ScreenRect();
  EXPECT_NEAR(place.x, 386.67, 0.01);
  EXPECT_NEAR(place.y, 880, 0.01);
  EXPECT_NEAR(place.width, 400, 0.01);
}

TEST_F(TouchControlsTest, TheJoystickHoldsTheKeysOfItsSector) {
  SetScreen({1920, 1080});
  auto& rocker = Use<DirectionRocker>();
  rocker.show(true);
  const gui::Point centre = rocker.origin();
  gui::Screen& screen = Use<gui::Screen>();
  // The finger starts on the knob's centre, which takes hold of the stick without pressing a key.
  screen.Touch(Type::Down, 1, centre);
  for (const Key key : {Key::W, Key::A, Key::S, Key::D}) EXPECT_FALSE(Down(key));
  struct Case {
    double dx;
    double dy;
    std::vector<Key> held;
  };
  // Offsets from the centre with y growing downwards, so -100 means forwards. The straight
  // directions hold one key and the diagonals two. The last case, 400 to the left, lies far
  // outside the stick and still counts as left.
  const std::vector<Case> cases = {
      {0, -100, {Key::W}},        {70, -70, {Key::W, Key::D}},  {100, 0, {Key::D}},
      {70, 70, {Key::S, Key::D}}, {0, 100, {Key::S}},           {-70, 70, {Key::S, Key::A}},
      {-100, 0, {Key::A}},        {-70, -70, {Key::A, Key::W}}, {-400, 0, {Key::A}}};
  // The finger stays down from case to case, so an update also has to release the keys of the
  // sector before; that is why all four keys are compared.
  for (const Case& c : cases) {
    screen.Touch(Type::Update, 1, {centre.x + c.dx, centre.y + c.dy});
    for (const Key key : {Key::W, Key::A, Key::S, Key::D}) {
      const bool wanted = std::ranges::find(c.held, key) != c.held.end();
      EXPECT_EQ(Down(key), wanted) << c.dx << ", " << c.dy << ": " << gui::KeyName(key);
    }
  }
  screen.Touch(Type::Up, 1, centre);
  for (const Key key : {Key::W, Key::A, Key::S, Key::D}) EXPECT_FALSE(Down(key));
}

TEST_F(TouchControlsTest, ATouchThatBeginsBesideTheKnobMovesNothing) {
  SetScreen({2560, 1440});
  auto& rocker = Use<DirectionRocker>();
  rocker.show(true);
  // The knob is 178.67 wide and so reaches 89.33 from the centre. The touch below, 190 from it, is
  // beside the knob but well within the outer radius of 296.
  EXPECT_NEAR(rocker.outterRadius(), 296, 0.01);
  EXPECT_NEAR(rocker.Knob().width, 178.67, 0.01);
  const gui::Point centre = rocker.origin();
  EXPECT_NEAR(centre.x, 528, 0.01);
  gui::Screen& screen = Use<gui::Screen>();
  screen.Touch(Type::Down, 1, {centre.x - 190, centre.y});
  // Sliding onto the knob afterwards does not take hold of it: where the touch began decides.
  screen.Touch(Type::Update, 1, centre);
  screen.Touch(Type::Update, 1, {centre.x + 100, centre.y});
  EXPECT_FALSE(Down(Key::D));
  EXPECT_FALSE(rocker.isMovable());
  screen.Touch(Type::Up, 1, centre);
}

TEST_F(TouchControlsTest, AMouseThatOnlyPassesOverThePadOrTheKnobPressesNothing) {
  const gui::Rect place = ShowPad();
  gui::Screen& screen = Use<gui::Screen>();
  // Over the pad without a button held, and again after a click on one arm.
  screen.MoveMouse({place.x + 150, place.y + 50});
  EXPECT_FALSE(Down(Key::W));
  // A click presses and releases in one go, so W is already up again at the check.
  screen.Click({place.x + 150, place.y + 50});
  EXPECT_FALSE(Down(Key::W));
  screen.MoveMouse({place.x + 50, place.y + 150});
  EXPECT_FALSE(Down(Key::A));
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
  // The pad is put away so that the rest of the test concerns the joystick alone.
  Use<DirectionKeyboard>().show(false);

  auto& rocker = Use<DirectionRocker>();
  rocker.show(true);
  screen.MoveMouse(rocker.origin());
  EXPECT_FALSE(rocker.Knob().isPressed);
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
  // A held button is a finger again.
  screen.PressMouse();
  screen.MoveMouse({rocker.origin().x, rocker.origin().y - 80});
  EXPECT_TRUE(Down(Key::W));
  screen.ReleaseMouse();
  EXPECT_FALSE(Down(Key::W));
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
}

TEST_F(TouchControlsTest, AMouseButtonLetGoAfterItsControlWasHiddenStillReleasesTheKey) {
  const gui::Rect place = ShowPad();
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse({place.x + 150, place.y + 50});
  screen.PressMouse();
  EXPECT_TRUE(Down(Key::W));
  // Hidden while the button is down, so the release below comes when the pad is no longer visible.
  // Were it lost, W would stay down and the player would keep walking.
  Use<DirectionKeyboard>().show(false);
  screen.ReleaseMouse();
  EXPECT_FALSE(Down(Key::W));
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
}

TEST_F(TouchControlsTest, TheMovementStepsAsideWhilePagesOverItAreOpenAndComesBackAsLastWanted) {
  // On a desktop nothing steps aside, and no touch control is made for it.
  SetScreen({1920, 1080});
  // The pages get different names so that several of them can be open at once.
  const auto page = [](const char* name) {
    return host::ShowPage({.url = "Mod/Lumiko/chat/newchat/NewChatEdit.html", .name = name});
  };
  TouchMiniKeyboard::YieldMovement(*page("desktop"));
  // FindModule looks for the module without creating it; Use would make it and spoil the check.
  EXPECT_EQ(FindModule<DirectionRocker>(), nullptr);
  EXPECT_FALSE(TouchMiniKeyboard::MovementYields());

  // Takes effect with the restart in the SetScreen below.
  environment_.settings["touch"] = "true";
  SetScreen({1920, 1080});
  const auto rocker = [] { return Use<DirectionRocker>().getContainer(); };
  Use<DirectionRocker>().show(true);
  const auto first = page("first");
  const auto second = page("second");
  TouchMiniKeyboard::YieldMovement(*first);
  // Two pages now hold the movement back, and it may return only when both have closed.
  TouchMiniKeyboard::YieldMovement(*second);
  EXPECT_FALSE(rocker()->IsVisible());
  EXPECT_TRUE(TouchMiniKeyboard::MovementYields());
  // Shown again meanwhile, it waits for the last page.
  Use<DirectionRocker>().show(true);
  EXPECT_FALSE(rocker()->IsVisible());
  // The second page is still open, so closing the first brings nothing back yet.
  first->CloseWindow();
  EXPECT_FALSE(rocker()->IsVisible());
  second->CloseWindow();
  EXPECT_TRUE(rocker()->IsVisible());
  EXPECT_FALSE(TouchMiniKeyboard::MovementYields());
  // Hidden meanwhile (the user chose the pad), it stays hidden; so does the pad that was never up.
  TouchMiniKeyboard::YieldMovement(*page("third"));
  // A call to show during the yielding is remembered as the wish for later, so this hide wins over
  // the stick having been visible before.
  Use<DirectionRocker>().show(false);
  host::ClosePage("third");
  EXPECT_FALSE(rocker()->IsVisible());
  EXPECT_FALSE(Use<DirectionKeyboard>().getContainer()->IsVisible());
}

TEST_F(TouchControlsTest, TheFingersOnTheMovementAreLetGoWhenItStepsAside) {
  environment_.settings["touch"] = "true";
  struct Case {
    const char* what;
    bool pad;
    int finger;
  };
  // A finger of -1 means that the case is played with the mouse.
  for (const Case& c : {Case{"the stick", false, 1}, Case{"the pad", true, 1},
                        Case{"the pad under the mouse", true, -1}}) {
    SCOPED_TRACE(c.what);
    SetScreen({1920, 1080});
    gui::Screen& screen = Use<gui::Screen>();
    const gui::Rect pad = Use<DirectionKeyboard>().getContainer()->ScreenRect();
    const gui::Point origin = Use<DirectionRocker>().origin();
    // Forwards, then to the right, on either control.
    const gui::Point down = c.pad ? gui::Point{pad.x + 150, pad.y + 50} : origin;
    const gui::Point ahead = c.pad ? down : gui::Point{origin.x, origin.y - 80};
    const gui::Point right =
        c.pad ? gui::Point{pad.x + 250, pad.y + 150} : gui::Point{origin.x + 80, origin.y};
    const auto move = [&](Type type, gui::Point at) {
      if (c.finger >= 0) return screen.Touch(type, c.finger, at);
      // The pointer has to be in place before the button goes down or up there.
      screen.MoveMouse(at);
      if (type == Type::Down) screen.PressMouse();
      if (type == Type::Up) screen.ReleaseMouse();
    };
    Use<DirectionKeyboard>().show(c.pad);
    Use<DirectionRocker>().show(!c.pad);
    move(Type::Down, down);
    move(Type::Update, ahead);
    ASSERT_TRUE(Down(Key::W));

    const auto page = host::ShowPage({.url = "Mod/Lumiko/chat/newchat/NewChatEdit.html"});
    TouchMiniKeyboard::YieldMovement(*page);
    // W must be up as soon as the movement yields, although the finger has not lifted.
    EXPECT_FALSE(Down(Key::W));
    EXPECT_FALSE(screen.IsTouchButtonSwapped());
    EXPECT_FALSE(Use<DirectionRocker>().isMovable());
    // The finger that still rests there steers nothing, and its lift changes nothing.
    move(Type::Update, right);
    EXPECT_FALSE(Down(Key::D));
    // The old finger lifts while the page is still open, so the walk after closing begins with a
    // touch of its own.
    move(Type::Up, right);
    EXPECT_FALSE(Down(Key::D));
    page->CloseWindow();

    // Back, it walks at the next touch.
    move(Type::Down, down);
    // On the pad this slides from the upper to the right arm, on the stick from the centre to the
    // right; both end with D held.
    move(Type::Update, right);
    EXPECT_TRUE(Down(Key::D));
    move(Type::Up, right);
    EXPECT_FALSE(Down(Key::D));
  }
}

TEST_F(TouchControlsTest, TheHomesBuildingBarStandsBesideTheChosenMovementControl) {
  environment_.settings["touch"] = "true";
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "the pad" : "the stick");
    SetScreen({1920, 1080});
    Use<DirectionKeyboard>().show(pad);
    Use<DirectionRocker>().show(!pad);
    const gui::Rect movement = pad ? Use<DirectionKeyboard>().getContainer()->ScreenRect()
                                   : Use<DirectionRocker>().getContainer()->ScreenRect();
    Use<LumikoQuickSelectBar>().ShowPage(true);
    const auto bar = host::FindPage("LumikoQuickSelectBar");
    ASSERT_TRUE(bar);
    // The bar's left edge must lie to the right of the movement control, and the two controls end
    // at different places, hence one round for each.
    EXPECT_GT(bar->Params().rect.x, movement.Right());
    // Closed through its own module, so that no bar is left open when the next round begins.
    Use<LumikoQuickSelectBar>().ShowPage(false);
  }

  // It steps aside with the movement while the chat's window lies along the same edge, and is
  // back once that has closed, while building.
  Use<host::GameMode>().SetMode(host::GameMode::kEditor);
  Use<LumikoQuickSelectBar>().ShowPage(true);
  const auto chat = host::ShowPage({.url = "Mod/Lumiko/chat/newchat/NewChatEdit.html"});
  TouchMiniKeyboard::YieldMovement(*chat);
  EXPECT_FALSE(host::FindPage("LumikoQuickSelectBar"));
  chat->CloseWindow();
  EXPECT_TRUE(host::FindPage("LumikoQuickSelectBar"));
  // Closed meanwhile, as on leaving the home, it stays closed.
  const auto again = host::ShowPage({.url = "Mod/Lumiko/chat/newchat/NewChatEdit.html"});
  TouchMiniKeyboard::YieldMovement(*again);
  // Closing the bar while it yields withdraws the wish to have it back, so the chat's closing must
  // not reopen it.
  Use<LumikoQuickSelectBar>().ShowPage(false);
  again->CloseWindow();
  EXPECT_FALSE(host::FindPage("LumikoQuickSelectBar"));
}

TEST_F(TouchControlsTest, TheEntryShowsTheChosenControlAndKeepsTheKeyboardOutOfCategoryEight) {
  struct Case {
    const char* what;
    bool check;
    int category;
    bool employee;
    bool home;
    bool buttons;
    bool keyboardClosed;
  };
  // With show, the keyboard is closed in category 8, for employees too; with CheckShow an employee
  // keeps it. A home that is loading keeps it as well, although the category is 8. The buttons are
  // missing in one case, show without a course.
  for (const Case& c : {
           Case{"course", false, 3, false, false, true, false},
           Case{"category 8", false, 8, false, false, true, true},
           Case{"category 8, employee", false, 8, true, false, true, true},
           Case{"no course", false, 0, false, false, false, false},
           Case{"home loading", false, 8, false, true, true, false},
           Case{"settings, category 8", true, 8, false, false, true, true},
           Case{"settings, category 8, employee", true, 8, true, false, true, false},
           Case{"settings, no course", true, 0, false, false, true, false},
       }) {
    SetScreen({1920, 1080});
    // Holds this round's registrations and ends with the round, so they do not pile up over the
    // cases.
    Lifetime owner;
    host::RegisterViewCommands(owner);
    TouchVirtualKeyboardIcon::Register(owner);
    // Passes the short filter name on to the full one, so that a request under the short name
    // reaches the icon's own handler.
    owner.Keep(Use<host::Filters>().AddFilter("TouchVirtualKeyboardIcon", [] {
      return host::ApplyFilters("Mod.Lumiko.Common.TouchMiniKeyboard.TouchVirtualKeyboardIcon");
    }));
    // Stores the pad as the chosen control, which is why the pad is expected to be visible and the
    // joystick hidden in every case.
    Use<host::LocalData>().SaveLocalData("isDirectionKeyboard", true);
    // Category 0 leaves the courseware unset, which is how a case says that there is no course.
    if (c.category) Use<SystemLumiko>().Coursewares = Record{{"category", c.category}};
    Use<SystemLumiko>().isLoadingHome = c.home;
    if (c.employee) {
      Use<host::UserRecord>().info = std::make_shared<Value>(Record{{"is_employee", 1}});
    }
    TouchVirtualKeyboardIcon& icon = TouchVirtualKeyboardIcon::GetSingleton();
    // Opened beforehand, because the test asks whether the call below closes the keyboard or
    // leaves it alone.
    icon.ShowKeyboard(true);
    if (c.check) {
      TouchMiniKeyboard::CheckShow(true);
    } else {
      TouchMiniKeyboard::show(true);
    }
    EXPECT_TRUE(Use<DirectionKeyboard>().getContainer()->IsVisible()) << c.what;
    EXPECT_FALSE(Use<DirectionRocker>().getContainer()->IsVisible()) << c.what;
    EXPECT_EQ(Use<FeatKeyboard>().IsShown("newchatBtn"), c.buttons) << c.what;
    EXPECT_EQ(!icon.GetKeyBoard().IsVisible(), c.keyboardClosed) << c.what;
    // "/hide keyboard" takes the icon away too.
    Advance(100ms);
    EXPECT_EQ(!icon.isVisible(), c.keyboardClosed) << c.what;
  }
}

}  // namespace
}  // namespace tovimar::lumiko
