#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/worlds/WorldJourney.h"

namespace tovimar::test {
namespace {

using Keyboard = WorldJourney;

/// How far the player walks while W is held for half a second.
double WalkWithW(App& app) {
  const math::Vec3 start = Use<host::EntityManager>().GetPlayer()->GetPosition();
  app.Hold(gui::Key::W, 500ms);
  return glm::distance(Use<host::EntityManager>().GetPlayer()->GetPosition(), start);
}

TEST_F(Keyboard, AfterAClickOnTheMenuBarTheKeysStillWalkAndOpenTheMenu) {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "keys");
  // The title opens its list, and a second click on it closes the list again.
  alice.Click("project");
  alice.UntilPage("DesktopMenuList");
  alice.Click("project");
  alice.UntilClosed("DesktopMenuList");

  EXPECT_GT(WalkWithW(alice), 0.5);
  alice.Key("esc");
  alice.UntilPage("DesktopMenuList");
  alice.Shot("worlds-keys-after-a-click");
  // The list takes Esc itself.
  alice.Key("esc");
  alice.UntilClosed("DesktopMenuList");
}

}  // namespace
}  // namespace tovimar::test
