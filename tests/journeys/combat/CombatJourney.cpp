/*
 * Runs a combat program from a code block in one world, then checks which files reach that world's
 * folder and that none reach the next. Joining goes through a login that takes seconds of the
 * app's time, so the tests move time on with Advance() and follow the signed-in id with Nid():
 * alice, then localuser while the arena is joined, then alice again once the world is left.
 */
#include "engine/fs/Files.h"
#include "host/online/UserRecord.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

constexpr char kProgram[] = R"(local combat = require("OmbrinMod")
combat.createArena("gate", 19200, 5, 19200.5)
combat.addArenaMob(1, "Orange", "character/orange.x")
combat.Join()
)";

constexpr std::string_view kCombatFiles[] = {"GSL.config.xml", "OmbrinWorldCombat.NPC.xml",
                                             "Ombrin.Arenas_Mobs.xml", "OrangeMobTemplate.xml"};

class CombatJourney : public Journey {
 protected:
  // platform_ is declared before app_ and so is built first; app_ needs its URL to start.
  CombatJourney() : app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    SignIn(platform_.AddUser("alice"));
    arenaWorld_ = CreateWorld("arena world");
    nextWorld_ = CreateWorld("next world");
    EnterWorld(arenaWorld_);
  }

  void RunProgram() { app_.RunCodeBlock(kProgram, "combat-program"); }

  fs::Path CombatFolder(const std::string& world) const {
    return fs::Resolve(world) / "mod/Ombrin";
  }
  std::string Nid() { return Use<host::User>().nid; }

  LocalPlatform platform_;
  App& app_;
  std::string arenaWorld_;
  std::string nextWorld_;
};

TEST_F(CombatJourney, AnArenaFromACodeBlockIsWrittenIntoTheWorldAndUnloadGivesTheIdBack) {
  EXPECT_EQ(Nid(), "alice");
  RunProgram();
  app_.Advance(500ms);
  EXPECT_EQ(Nid(), "localuser");
  // The local server takes 3 s to start, so the third login, at 4 s, is the first to get in.
  app_.Advance(5s);
  // By now 5.5 s have passed since the program ran, which covers the third login at 4 s.
  for (const std::string_view file : kCombatFiles) {
    EXPECT_TRUE(fs::IsFile(CombatFolder(arenaWorld_) / file)) << file;
  }
  const std::string arenas =
      fs::ReadFile(CombatFolder(arenaWorld_) / "Ombrin.Arenas_Mobs.xml").ValueOr("");
  EXPECT_THAT(arenas, testing::HasSubstr("id=\"10001\" position=\"19200, 5, 19200.5\""));
  app_.Shot("combat-joined");

  EnterWorld(nextWorld_);
  app_.Advance(2s);
  app_.Shot("combat-next-world");
  EXPECT_EQ(Nid(), "alice");
  EXPECT_FALSE(fs::Exists(CombatFolder(nextWorld_)));
}

TEST_F(CombatJourney, ALoginStillUnderWayWritesNothingIntoTheNextWorld) {
  RunProgram();
  // No time is advanced between the program and the change of world, so the login is still pending
  // when its world is left.
  EnterWorld(nextWorld_);
  // Every attempt of the series would have come by now.
  app_.Advance(60s);
  EXPECT_EQ(Nid(), "alice");
  EXPECT_FALSE(fs::Exists(CombatFolder(nextWorld_)));
  // The files come only after a login gets in, so even the arena's own world has none.
  EXPECT_FALSE(fs::Exists(CombatFolder(arenaWorld_)));
}

}  // namespace
}  // namespace tovimar::test
