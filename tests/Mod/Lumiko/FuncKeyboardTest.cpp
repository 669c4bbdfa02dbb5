/*
 * Tests two touch panels, the function keyboard and the older direction pad, by sending touches to
 * the screen and recording the keys that come out. SetScreen has to run first, because it restarts
 * the runtime, sets the size that the panels are laid out for and adds the filter that fills
 * events_. Touch points are worked out from the panel's current place on the screen, so the tests
 * hold at different sizes.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchFuncKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchMiniKeyboard.h"
#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using Type = gui::TouchEvent::Type;

class FuncKeyboardTest : public test::RuntimeTest {
 protected:
  // Restart comes before the resize and the filter, so that both act on the screen the test will
  // use.
  void SetScreen(gui::Size size) {
    Restart();
    Use<gui::Screen>().Resize(size);
    subscription_ = Use<gui::Screen>().AddKeyFilter([this](gui::KeyEvent& event) {
      // Only the first press and the release count; text events and repeats would make the lists
      // depend on how long a key is held.
      if (event.type == gui::KeyEvent::Type::Text || event.repeat) return;
      const bool down = event.type == gui::KeyEvent::Type::Press;
      events_.push_back((down ? "+" : "-") + gui::KeyName(event.key));
    });
  }

  // The name must be that of a key on the panel, since the item found is used directly. Its
  // offsets are relative to the panel, so the panel's place is added.
  static gui::Point At(const std::string& name) {
    auto& panel = Use<TouchFuncKeyboard>();
    const gui::Rect place = panel.getContainer()->ScreenRect();
    const auto* item = panel.getContainer()->FindItem(name);
    return {place.x + item->left + item->width / 2, place.y + item->top + item->height / 2};
  }
  static void Tap(const std::string& name, int finger = 1) {
    Use<gui::Screen>().Touch(Type::Down, finger, At(name));
    Use<gui::Screen>().Touch(Type::Up, finger, At(name));
  }

  std::vector<std::string> events_;
  Subscription subscription_;
};

TEST_F(FuncKeyboardTest, ToggledKeysGoDownAtOneTouchAndUpAtTheNext) {
  SetScreen({1920, 1080});
  Use<TouchFuncKeyboard>().show();
  gui::Screen& screen = Use<gui::Screen>();
  Tap("Ctrl");
  EXPECT_TRUE(screen.IsKeyDown(gui::Key::LeftControl));
  EXPECT_TRUE(screen.IsTouchButtonSwapped());
  // The first tap left Ctrl down after the finger had gone; only this second tap releases it and
  // ends the button swap.
  Tap("Ctrl");
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftControl));
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
  // A click key holds its keys with the finger, in the same order both ways.
  Tap("Ctrl+Z");
  // A second key lets go of a toggled one first.
  Tap("Alt");
  Tap("Tab");
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_LCONTROL", "-DIK_LCONTROL", "+DIK_LCONTROL",
                                               "+DIK_Z", "-DIK_LCONTROL", "-DIK_Z", "+DIK_LMENU",
                                               "-DIK_LMENU", "+DIK_TAB", "-DIK_TAB"}));
  // Between keys and on the title plate nothing happens.
  events_.clear();
  const gui::Rect place = Use<TouchFuncKeyboard>().getContainer()->ScreenRect();
  for (const gui::Point point :
       {gui::Point{place.x + 214, place.y + 100}, gui::Point{place.x + 200, place.y + 30}}) {
    screen.Touch(Type::Down, 2, point);
    screen.Touch(Type::Up, 2, point);
  }
  EXPECT_TRUE(events_.empty());
  // Hiding lets go of a toggled key.
  Tap("Shift");
  // No finger is on the panel at this point, so it is the hiding itself that must release Shift.
  Use<TouchFuncKeyboard>().show(false);
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftShift));
  EXPECT_FALSE(Use<TouchFuncKeyboard>().IsShown());
}

TEST_F(FuncKeyboardTest, ThePanelScalesEveryLengthByTheScreenWidth) {
  SetScreen({2560, 1440});
  const gui::Rect place = Use<TouchFuncKeyboard>().getContainer()->ScreenRect();
  // All lengths grow by 2560 / 1920 = 4/3: the left edge 1354 becomes 1805.33, the top 58 becomes
  // 77.33, the width 429 becomes 572 and the height 577 becomes 769.33.
  EXPECT_NEAR(place.x, 1805.33, 0.01);
  EXPECT_NEAR(place.y, 77.33, 0.01);
  EXPECT_NEAR(place.width, 572, 0.01);
  EXPECT_NEAR(place.height, 769.33, 0.01);
}

TEST_F(FuncKeyboardTest, TheLegacyPadTapsItsKeyAndRightSendsF) {
  SetScreen({1920, 1440});
  auto& pad = LegacyDirectionPad::getSingleton();
  pad.show(true);
  const gui::Rect place = pad.getDirectionContainer()->ScreenRect();
  // The top follows the screen height, 680 * 1440 / 1080 = 906.67, while the pad keeps its size of
  // 300 by 400.
  EXPECT_NEAR(place.y, 906.67, 0.01);
  EXPECT_EQ(place.width, 300);
  EXPECT_EQ(place.height, 400);
  gui::Screen& screen = Use<gui::Screen>();
  // Takes points relative to the pad's corner, with down and up at the same spot so that the touch
  // counts as a tap and not as a drag.
  const auto tap = [&](gui::Point local) {
    screen.Touch(Type::Down, 1, {place.x + local.x, place.y + local.y});
    screen.Touch(Type::Up, 1, {place.x + local.x, place.y + local.y});
  };
  // The right arm sends F. The second tap, in the middle of the pad, sends nothing, so the list
  // ends after one press and release.
  tap({250, 200});
  tap({150, 200});
  EXPECT_EQ(events_, (std::vector<std::string>{"+DIK_F", "-DIK_F"}));
}

TEST_F(FuncKeyboardTest, DraggingUpOnAnArmLiftsThePlayerAndSendsNoKey) {
  SetScreen({1920, 1080});
  Use<host::EntityManager>().SetMainPlayer(std::make_shared<host::EntityPlayer>("pupil"));
  const auto player = Use<host::EntityManager>().GetFocus();
  // A known starting height of 10 makes any lift visible in the comparison below.
  player->SetPosition({0, 10, 0});
  auto& pad = LegacyDirectionPad::getSingleton();
  pad.show(true);
  const gui::Rect place = pad.getDirectionContainer()->ScreenRect();
  const gui::Point up{place.x + 150, place.y + 50};
  gui::Screen& screen = Use<gui::Screen>();
  screen.Touch(Type::Down, 1, up);
  // The finger slides 200 up from the upper arm and stays down while the clock runs, because the
  // player rises over time during the hold.
  screen.Touch(Type::Update, 1, {up.x, up.y - 200});
  Advance(300ms);
  screen.Touch(Type::Up, 1, {up.x, up.y - 200});
  const double lifted = player->GetPosition().y;
  EXPECT_GT(lifted, 10);
  Advance(300ms);
  // The height must be exactly the same after another 300 ms, which shows that the lift ended with
  // the finger's release.
  EXPECT_EQ(player->GetPosition().y, lifted);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace tovimar::lumiko
