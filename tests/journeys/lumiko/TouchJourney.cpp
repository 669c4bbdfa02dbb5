#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerController.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Fingers on the on-screen controls of a phone, which this machine plays with
// `platform=android touch=true`.

namespace tovimar::test {
namespace {

using gui::Key;
using Type = gui::TouchEvent::Type;

class LumikoTouch : public Journey {
 protected:
  App& EnterWorld(double width, double height) {
    return Load(PassAgeQuestion(Start(ClientSettings(lumiko_, true))), width, height);
  }

  static App& Load(App& app, double width, double height, const std::string& world = "touch") {
    Use<gui::Screen>().Resize({width, height});
    // A world without flying has the jump button.
    Use<host::PlayerController>().canJumpInAir = false;
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = world});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Until([] { return Use<lumiko::FeatKeyboard>().IsShown("jumpFeatBtn"); });
    return app;
  }

  static gui::Point Middle(const gui::Rect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }
  static gui::Point ButtonAt(const std::string& name) {
    return Middle(Use<lumiko::FeatKeyboard>().getUIControl(name)->ScreenRect());
  }
  static void Tap(gui::Point at, int finger = 1) {
    Use<gui::Screen>().Touch(Type::Down, finger, at);
    Use<gui::Screen>().Touch(Type::Up, finger, at);
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoTouch, AJoystickDragWalksFasterPastTheBaseWhileASecondFingerJumps) {
  App& app = EnterWorld(1920, 1080);
  gui::Screen& screen = Use<gui::Screen>();
  const auto& rocker = Use<lumiko::DirectionRocker>();
  const gui::Point centre = rocker.origin();
  EXPECT_EQ(centre, (gui::Point{396, 786}));
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const math::Vec3 start = player->GetPosition();

  screen.Touch(Type::Down, 1, centre);
  screen.Touch(Type::Update, 1, {centre.x + 100, centre.y});
  EXPECT_TRUE(screen.IsKeyDown(Key::D));
  EXPECT_FALSE(screen.IsKeyDown(Key::W));
  EXPECT_EQ(player->GetSpeedScale(), 1);
  app.Advance(500ms);
  const double walked =
      std::abs((player->GetPosition() - start).x) + std::abs((player->GetPosition() - start).z);
  EXPECT_GT(walked, 0.5);

  // Beyond the ring the knob stays on the base's rim and the player is faster.
  screen.Touch(Type::Update, 1, {centre.x + 300, centre.y - 10});
  EXPECT_EQ(player->GetSpeedScale(), 1.5);
  EXPECT_NEAR(rocker.Knob().drawLeft + rocker.Knob().width / 2, 156 + 155.9, 1);
  // The lower diagonal holds both keys here too.
  screen.Touch(Type::Update, 1, {centre.x + 100, centre.y + 100});
  EXPECT_TRUE(screen.IsKeyDown(Key::S));
  EXPECT_TRUE(screen.IsKeyDown(Key::D));

  // A second finger jumps meanwhile.
  const double ground = player->GetPosition().y;
  screen.Touch(Type::Down, 2, {1420 + 86, 710 + 86});
  EXPECT_TRUE(screen.IsKeyDown(Key::Space));
  app.Advance(200ms);
  EXPECT_GT(player->GetPosition().y, ground);
  app.Shot("lumiko-touch-joystick-touch_1920x1080");
  screen.Touch(Type::Up, 2, {1420 + 86, 710 + 86});
  EXPECT_FALSE(screen.IsKeyDown(Key::Space));
  EXPECT_TRUE(screen.IsKeyDown(Key::S));

  // The finger lifted far from the control still lets go of everything.
  screen.Touch(Type::Up, 1, {900, 200});
  for (const Key key : {Key::W, Key::A, Key::S, Key::D}) EXPECT_FALSE(screen.IsKeyDown(key));
  EXPECT_EQ(player->GetSpeedScale(), 1);
  EXPECT_FALSE(rocker.isMovable());
}

TEST_F(LumikoTouch, ATapOnTheKnobPressesNothingAndTheMouseActsAsAFinger) {
  App& app = EnterWorld(1024, 768);
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Point centre = Use<lumiko::DirectionRocker>().origin();
  screen.Touch(Type::Down, 4, centre);
  for (const Key key : {Key::W, Key::A, Key::S, Key::D}) EXPECT_FALSE(screen.IsKeyDown(key));
  screen.Touch(Type::Up, 4, centre);
  // The mouse is the finger -1.
  screen.MoveMouse(centre);
  screen.PressMouse();
  screen.MoveMouse({centre.x, centre.y - 80});
  EXPECT_TRUE(screen.IsKeyDown(Key::W));
  app.Shot("lumiko-touch-joystick-touch_1024x768");
  screen.ReleaseMouse();
  EXPECT_FALSE(screen.IsKeyDown(Key::W));
}

/// The other controls, by real touches at both sizes.
class LumikoTouchControls : public LumikoTouch, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWorld() { return LumikoTouch::EnterWorld(GetParam().width, GetParam().height); }
  void Shot(App& app, std::string_view what) {
    app.Shot(fmt::format("lumiko-touch-{}-touch_{}", what, GetParam().name));
  }
};

TEST_P(LumikoTouchControls, TheFlyButtonTakesOffAndLandsAndTheUpButtonClimbsWhileHeld) {
  App& app = EnterWorld();
  auto& buttons = Use<lumiko::FeatKeyboard>();
  const auto& player = Use<host::EntityManager>().GetPlayer();
  // Flying allowed: within a second the jump button gives way to fly, up and down.
  app.Advance(1500ms);
  Use<host::PlayerController>().canJumpInAir = true;
  app.Until([&] { return buttons.IsShown("flyFeatBtn"); });
  EXPECT_FALSE(buttons.IsShown("jumpFeatBtn"));
  EXPECT_TRUE(buttons.IsShown("upFeatBtn"));

  const auto flyPicture = [&] { return buttons.getUIControl("flyFeatBtn")->background; };
  EXPECT_EQ(flyPicture(), lumiko::atlas::GetIconUrl("mainFrame", "main_icon_fly02.png"));
  Tap(ButtonAt("flyFeatBtn"));
  EXPECT_TRUE(player->IsFlying());
  EXPECT_EQ(flyPicture(), lumiko::atlas::GetIconUrl("mainFrame", "main_icon_flying.png"));
  const double low = player->GetPosition().y;
  gui::Screen& screen = Use<gui::Screen>();
  screen.Touch(Type::Down, 2, ButtonAt("upFeatBtn"));
  EXPECT_EQ(buttons.getUIControl("upFeatBtn")->Tint(), lumiko::touch::kPressed);
  app.Advance(400ms);
  EXPECT_GT(player->GetPosition().y, low + 0.5);
  Shot(app, "flying");
  screen.Touch(Type::Up, 2, ButtonAt("upFeatBtn"));
  EXPECT_EQ(buttons.getUIControl("upFeatBtn")->Tint(), lumiko::touch::kNormal);

  // The second tap lands: the host toggles flying on every press of F.
  Tap(ButtonAt("flyFeatBtn"));
  EXPECT_FALSE(player->IsFlying());
  EXPECT_EQ(flyPicture(), lumiko::atlas::GetIconUrl("mainFrame", "main_icon_fly02.png"));
  Tap(ButtonAt("flyFeatBtn"));
  EXPECT_TRUE(player->IsFlying());
  // The down button holds X, which sinks, until its finger lifts far away.
  const double high = player->GetPosition().y;
  screen.Touch(Type::Down, 3, ButtonAt("downFeatBtn"));
  EXPECT_TRUE(screen.IsKeyDown(Key::X));
  app.Advance(300ms);
  EXPECT_LT(player->GetPosition().y, high - 0.5);
  screen.Touch(Type::Up, 3, {100, 100});
  EXPECT_FALSE(screen.IsKeyDown(Key::X));

  // Outside edit mode Shift and X show; two fingers hold both.
  app.Command("/mode game");
  ASSERT_TRUE(buttons.IsShown("shitfFeatBtn"));
  ASSERT_TRUE(buttons.IsShown("xFeatBtn"));
  screen.Touch(Type::Down, 4, ButtonAt("shitfFeatBtn"));
  screen.Touch(Type::Down, 5, ButtonAt("xFeatBtn"));
  EXPECT_TRUE(screen.IsKeyDown(Key::LeftShift));
  EXPECT_TRUE(screen.IsKeyDown(Key::X));
  Shot(app, "game-buttons");
  screen.Touch(Type::Up, 4, ButtonAt("shitfFeatBtn"));
  EXPECT_FALSE(screen.IsKeyDown(Key::LeftShift));
  EXPECT_TRUE(screen.IsKeyDown(Key::X));
  screen.Touch(Type::Up, 5, ButtonAt("xFeatBtn"));
  EXPECT_FALSE(screen.IsKeyDown(Key::X));

  // Where flying stops being allowed the player lands at the next tick and can jump again.
  Use<host::PlayerController>().canJumpInAir = false;
  app.Until([&] { return buttons.IsShown("jumpFeatBtn"); });
  EXPECT_FALSE(player->IsFlying());
  EXPECT_FALSE(buttons.IsShown("flyFeatBtn"));
}

TEST_P(LumikoTouchControls, ThePadChosenInTheEscMenuShowsAtOnceAndAfterARestart) {
  App& app = EnterWorld();
  auto& pad = Use<lumiko::DirectionKeyboard>();
  EXPECT_FALSE(pad.getContainer()->IsVisible());
  EXPECT_TRUE(Use<lumiko::DirectionRocker>().getContainer()->IsVisible());

  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("切换操作方式");
  app.UntilPage("ChooseOperationMode");
  app.Click("mode_pad");
  Shot(app, "operation-mode");
  app.Click("confirm_mode");
  app.UntilClosed("ChooseOperationMode");
  ASSERT_TRUE(pad.getContainer()->IsVisible());
  EXPECT_FALSE(Use<lumiko::DirectionRocker>().getContainer()->IsVisible());

  // The upper arm walks while the finger rests on it, and a second finger on the right arm adds D.
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Rect place = pad.getContainer()->ScreenRect();
  const double unit = place.width / 3;
  const gui::Point up{place.x + unit * 1.5, place.y + unit * 0.5};
  const gui::Point right{place.x + unit * 2.5, place.y + unit * 1.5};
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const math::Vec3 start = player->GetPosition();
  screen.Touch(Type::Down, 1, up);
  screen.Touch(Type::Down, 2, right);
  EXPECT_TRUE(screen.IsKeyDown(Key::W));
  EXPECT_TRUE(screen.IsKeyDown(Key::D));
  app.Advance(500ms);
  EXPECT_GT(glm::length(player->GetPosition() - start), 0.5);
  Shot(app, "pad");
  screen.Touch(Type::Up, 2, right);
  screen.Touch(Type::Up, 1, up);
  EXPECT_FALSE(screen.IsKeyDown(Key::W));
  EXPECT_FALSE(screen.IsKeyDown(Key::D));

  app.Restart();
  Load(app, GetParam().width, GetParam().height, "touch-again");
  EXPECT_TRUE(Use<lumiko::DirectionKeyboard>().getContainer()->IsVisible());
  EXPECT_FALSE(Use<lumiko::DirectionRocker>().getContainer()->IsVisible());
}

TEST_P(LumikoTouchControls, TheChatKeysWindowPutsTheHeldStickAsideUntilItCloses) {
  App& app = EnterWorld();
  gui::Screen& screen = Use<gui::Screen>();
  auto& rocker = Use<lumiko::DirectionRocker>();
  const auto stick = [&] { return rocker.getContainer()->IsVisible(); };
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const gui::Point centre = rocker.origin();
  const gui::Point ahead{centre.x, centre.y - rocker.middleRadius() / 2};

  // Walking with the left thumb, the right one opens the chat: the stick steps aside and lets go,
  // and the player stops; the thumb that still rests where it was steers nothing.
  screen.Touch(Type::Down, 1, centre);
  screen.Touch(Type::Update, 1, ahead);
  ASSERT_TRUE(screen.IsKeyDown(Key::W));
  Tap(ButtonAt("newchatBtn"), 2);
  app.UntilPage(lumiko::newchat::NewChatWindowV2::kPageName);
  EXPECT_FALSE(stick());
  for (const Key key : {Key::W, Key::A, Key::S, Key::D}) EXPECT_FALSE(screen.IsKeyDown(key));
  EXPECT_FALSE(rocker.Knob().isPressed);
  EXPECT_FALSE(screen.IsTouchButtonSwapped());
  app.Advance(200ms);
  const math::Vec3 stopped = player->GetPosition();
  screen.Touch(Type::Update, 1, {centre.x + rocker.middleRadius() / 2, centre.y});
  app.Advance(500ms);
  EXPECT_FALSE(screen.IsKeyDown(Key::D));
  EXPECT_LT(glm::length(player->GetPosition() - stopped), 0.1);
  screen.Touch(Type::Up, 1, centre);

  // Closed, the full window hands over to the mini one folded to its button, clear of the stick,
  // which comes back; restored, the mini window lies where the stick does and puts it aside
  // again. So at every opening.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    app.Click("chat_close");
    app.UntilClosed(lumiko::newchat::NewChatWindowV2::kPageName);
    app.Advance(100ms);
    EXPECT_FALSE(host::FindPage(lumiko::NewChatWindow::kPageName));
    ASSERT_TRUE(stick());
    const auto restore = app.GetDriver().Find(lumiko::NewChatWindow::kRestoreName);
    ASSERT_TRUE(restore);
    EXPECT_TRUE(restore->rect.Intersection(rocker.getContainer()->ScreenRect()).IsEmpty());
    if (round == 0) Shot(app, "chat-minimized");
    app.Click(lumiko::NewChatWindow::kRestoreName);
    app.UntilPage(lumiko::NewChatWindow::kPageName);
    EXPECT_FALSE(stick());
    app.Click("mini_minimize");
    app.UntilClosed(lumiko::NewChatWindow::kPageName);
    app.Advance(100ms);
    ASSERT_TRUE(stick());
    Tap(ButtonAt("newchatBtn"));
    app.UntilPage(lumiko::newchat::NewChatWindowV2::kPageName);
    EXPECT_FALSE(stick());
  }
  // The chat key, under the window's shade, closes it too.
  Tap(ButtonAt("newchatBtn"));
  app.UntilClosed(lumiko::newchat::NewChatWindowV2::kPageName);
  app.Advance(100ms);
  ASSERT_TRUE(stick());
  EXPECT_FALSE(lumiko::TouchMiniKeyboard::MovementYields());
  screen.Touch(Type::Down, 1, centre);
  screen.Touch(Type::Update, 1, ahead);
  EXPECT_TRUE(screen.IsKeyDown(Key::W));
  screen.Touch(Type::Up, 1, centre);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LumikoTouchControls,
                         testing::Values(Profile{"1920x1080", true, 1920, 1080},
                                         Profile{"1024x768", true, 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovimar::test
