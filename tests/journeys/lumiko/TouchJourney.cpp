#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerController.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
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
    Environment::Table settings = lumiko_.Settings();
    settings["platform"] = "android";
    settings["touch"] = "true";
    App& app = PassAgeQuestion(Start(settings));
    Use<gui::Screen>().Resize({width, height});
    // A world without flying has the jump button.
    Use<host::PlayerController>().canJumpInAir = false;
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = "touch"});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Until([] { return Use<lumiko::FeatKeyboard>().IsShown("jumpFeatBtn"); });
    return app;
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

}  // namespace
}  // namespace tovimar::test
