#include "engine/fs/Files.h"
#include "host/combat/Combat.h"
#include "host/combat/GameServer.h"
#include "host/core/Options.h"
#include "host/online/UserRecord.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/support/host/HostTest.h"
#include "zem_mod/OmbrinMod/OmbrinMod.h"

namespace tovimar::ombrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class OmbrinModTest : public test::HostTest {
 protected:
  void SetUp() override {
    StartHost<>();
    world_ = EnterNewWorld("arena world");
    Use<host::User>().nid = "alice";
  }

  OmbrinMod& Package() { return Use<OmbrinMod>(); }
  fs::Path CombatFile(std::string_view name) const { return world_ / "mod/Ombrin" / name; }
  std::string Read(std::string_view name) const {
    return fs::ReadFile(CombatFile(name)).ValueOr("<missing>");
  }
  /// How the world files name a file of the world's combat folder.
  std::string FromRoot(std::string_view name) const {
    return std::filesystem::weakly_canonical(CombatFile(name))
        .lexically_relative(std::filesystem::weakly_canonical(data_.Path()))
        .generic_string();
  }
  void LeaveWorld() {
    Use<host::Game>().Exit();
    Settle();
  }

  /// Keeps the server from being ready until `readyAt` after Join.
  bool LogsInWhenTheServerIsReadyAt(Duration readyAt) {
    OmbrinMod& mod = Package();
    mod.Join();
    Advance(3500ms);
    host::GameServer& server = Use<host::GameServer>();
    server.isReady = false;
    Advance(readyAt - 3500ms);
    server.isReady = true;
    Advance(1s);
    EXPECT_FALSE(mod.IsJoining());
    return fs::Exists(CombatFile("Ombrin.Arenas_Mobs.xml"));
  }

  fs::Path world_;
};

TEST_F(OmbrinModTest, AnArenaIsWrittenWithFourMobSlotsAndItsMobTemplates) {
  OmbrinMod& mod = Package();
  mod.createArena("gate", 19200, 5, 19200.5);
  mod.addArenaMob(1, "Orange", "character/orange.x");
  mod.addArenaMob(3, "Lemon", "character/a&b.x");
  mod.addArenaMob(5, "Far", "character/far.x");
  mod.PrepareConfigFiles();

  const std::string arenas = Read("Ombrin.Arenas_Mobs.xml");
  EXPECT_THAT(arenas,
              HasSubstr(fmt::format(
                  "<arena players_max=\"1\" ai_module=\"\" id=\"10001\" position=\"19200, 5, "
                  "19200.5\" respawn_interval_easy=\"99999000\" respawn_interval=\"99999000\" "
                  "respawn_interval_hard=\"99999000\" facing=\"0\" label=\"\">\n"
                  "    <mob mob_template=\"{}\" />\n"
                  "    <mob mob_template=\"\" />\n"
                  "    <mob mob_template=\"{}\" />\n"
                  "    <mob mob_template=\"\" />\n"
                  "</arena>\n\n",
                  FromRoot("OrangeMobTemplate.xml"), FromRoot("LemonMobTemplate.xml"))));
  // The template's own sample arena is gone, its frame kept.
  EXPECT_THAT(arenas, Not(HasSubstr("id=\"10000\"")));
  EXPECT_THAT(arenas, HasSubstr("<arenas>"));
  EXPECT_THAT(Read("LemonMobTemplate.xml"), HasSubstr("asset=\"character/a&amp;b.x\""));
  EXPECT_FALSE(fs::Exists(CombatFile("FarMobTemplate.xml")));
  EXPECT_THAT(mod.GetEditableFiles(),
              ElementsAre("mod/Ombrin/OrangeMobTemplate.xml", "mod/Ombrin/LemonMobTemplate.xml"));

  EXPECT_THAT(Read("GSL.config.xml"),
              HasSubstr(fmt::format("npc_file=\"{}\"", FromRoot("OmbrinWorldCombat.NPC.xml"))));
  EXPECT_THAT(Read("OmbrinWorldCombat.NPC.xml"),
              HasSubstr(fmt::format("arenas_file=\"{}\"", FromRoot("Ombrin.Arenas_Mobs.xml"))));
  EXPECT_EQ(Use<host::GameServer>().NpcFiles(),
            std::vector<std::string>{FromRoot("OmbrinWorldCombat.NPC.xml")});
}

TEST_F(OmbrinModTest, OnlyModifiedArenasRewriteTheArenasFileAndMobTemplatesStay) {
  OmbrinMod& mod = Package();
  mod.PrepareConfigFiles();
  EXPECT_THAT(Read("Ombrin.Arenas_Mobs.xml"), Not(HasSubstr("<arena ")));

  mod.createArena("a", 1, 2, 3);
  mod.addArenaMob(1, "Orange", "first.x");
  mod.createArena("b", 4, 5, 6);
  mod.addArenaMob(2, "Orange", "second.x");
  EXPECT_THAT(mod.GetEditableFiles(), ElementsAre("mod/Ombrin/OrangeMobTemplate.xml"));
  mod.PrepareConfigFiles();
  EXPECT_THAT(Read("OrangeMobTemplate.xml"), HasSubstr("first.x"));
  EXPECT_THAT(Read("Ombrin.Arenas_Mobs.xml"), HasSubstr("id=\"10002\""));

  // Still marked modified: rewritten, but the mob's template is not.
  mod.addArenaMob(2, "Orange", "third.x");
  mod.createArena("c", 0, 0, 0);
  mod.PrepareConfigFiles();
  EXPECT_THAT(Read("Ombrin.Arenas_Mobs.xml"), HasSubstr("id=\"10003\""));
  EXPECT_THAT(Read("OrangeMobTemplate.xml"), HasSubstr("first.x"));

  mod.SetArenaModified(false);
  mod.createArena("d", 0, 0, 0);
  mod.SetArenaModified(false);
  mod.PrepareConfigFiles();
  EXPECT_THAT(Read("Ombrin.Arenas_Mobs.xml"), Not(HasSubstr("id=\"10004\"")));
}

TEST_F(OmbrinModTest, RefusedAndEmptyChangesLeaveTheMark) {
  OmbrinMod& mod = Package();
  mod.addArenaMob(1, "Orange", "orange.x");
  EXPECT_FALSE(mod.IsArenaModified());
  mod.removeAllArenas();
  EXPECT_FALSE(mod.IsArenaModified());

  mod.createArena("a", 0, 0, 0);
  mod.SetArenaModified(false);
  for (const char* name : {"../Evil", "a/b", "a\\b"}) mod.addArenaMob(1, name, "x.x");
  mod.removeArena("none");
  EXPECT_FALSE(mod.IsArenaModified());
  EXPECT_TRUE(mod.curArena->mobs.empty());
  mod.removeArena("a");
  EXPECT_TRUE(mod.IsArenaModified());
}

TEST_F(OmbrinModTest, JoinLogsInOnceTheServerIsReadyAndTheWorldUnloadUndoesIt) {
  OmbrinMod& mod = Package();
  mod.createArena("gate", 19200, 5, 19200);
  mod.SetUserValue("addonlevel_hp_absolute", 300);
  mod.SetCurrentHP(10);
  mod.Join();
  mod.Join();
  EXPECT_EQ(Use<host::User>().nid, "localuser");
  EXPECT_EQ(mod.oldNid, "alice");
  EXPECT_EQ(Use<host::Options>().clientconfig_file, mod.clientconfig_file);
  EXPECT_TRUE(Use<host::Options>().localGSL);

  // The server is ready after 3 s; the attempts at 1 and 2 s fail, the one at 4 s logs in.
  Advance(3500ms);
  EXPECT_FALSE(fs::Exists(CombatFile("GSL.config.xml")));
  Advance(500ms);
  const Record& world = Use<host::WorldManager>().GetCurrentWorld();
  EXPECT_EQ(world["name"], "Ombrin");
  EXPECT_EQ(world["worldpath"], "temp/localuser/Ombrin/");
  EXPECT_EQ(world["enter_combat_range_sq"], 25);
  EXPECT_EQ(world["alert_combat_range_sq"], 64);
  EXPECT_TRUE(fs::Exists(CombatFile("Ombrin.Arenas_Mobs.xml")));
  EXPECT_TRUE(Use<host::MsgHandler>().gslClient->IsLoggedIn());
  EXPECT_EQ(Use<host::MyCardsManager>().combat_bags, OmbrinMod::kDefaultDeck);
  EXPECT_EQ(mod.GetUserValue("combatlel"), 50);
  EXPECT_EQ(mod.GetCurrentHP(), 1500);
  // Saving goes on with the world's own name and folder.
  EXPECT_EQ(Use<host::WorldCommon>().GetWorldInfo()["name"], "arena world");

  LeaveWorld();
  EXPECT_EQ(Use<host::User>().nid, "alice");
  EXPECT_FALSE(mod.oldNid);
  EXPECT_TRUE(mod.Arenas.empty());
  EXPECT_FALSE(Use<host::Combat>().localuser);
  EXPECT_EQ(Use<host::MsgHandler>().gslClient, nullptr);
  EXPECT_TRUE(Use<host::GameServer>().Instances().empty());
}

TEST_F(OmbrinModTest, ElevenAttemptsComeInTheFirst56Seconds) {
  EXPECT_TRUE(LogsInWhenTheServerIsReadyAt(55500ms));
}

TEST_F(OmbrinModTest, AfterTheEleventhAttemptJoinGivesUp) {
  EXPECT_FALSE(LogsInWhenTheServerIsReadyAt(56500ms));
  EXPECT_EQ(Use<host::User>().nid, "localuser");
}

TEST_F(OmbrinModTest, TheFirstAttemptWaitsASecondEvenForAReadyServer) {
  OmbrinMod& mod = Package();
  mod.StartServer();
  Advance(5s);
  ASSERT_TRUE(OmbrinMod::IsServerReady());
  mod.Join();
  Advance(999ms);
  EXPECT_FALSE(fs::Exists(CombatFile("GSL.config.xml")));
  Advance(1ms);
  EXPECT_TRUE(fs::Exists(CombatFile("GSL.config.xml")));
}

TEST_F(OmbrinModTest, APendingLoginStopsAtLogoutAndAtWorldUnload) {
  OmbrinMod& mod = Package();
  mod.Join();
  mod.Logout();
  Advance(10s);
  EXPECT_FALSE(fs::Exists(CombatFile("GSL.config.xml")));

  mod.Join();
  LeaveWorld();
  EXPECT_EQ(Use<host::User>().nid, "alice");
  const fs::Path next = EnterNewWorld("next world");
  Advance(60s);
  EXPECT_FALSE(fs::Exists(next / "mod/Ombrin"));
  EXPECT_FALSE(fs::Exists(CombatFile("GSL.config.xml")));
}

TEST_F(OmbrinModTest, ArenaIdsGrowAcrossWorldsAndDecksAreHandedOn) {
  OmbrinMod& mod = Package();
  mod.createArena("a", 0, 0, 0);
  LeaveWorld();
  EnterNewWorld("second");
  mod.createArena("a", 0, 0, 0);
  EXPECT_EQ(mod.curArena->id, 10002);

  mod.setMyCards(std::nullopt);
  mod.PrepareFakeUserItems();
  EXPECT_TRUE(Use<host::MyCardsManager>().combat_bags.empty());
  mod.setMyCards(std::vector<std::int64_t>{7, 0});
  EXPECT_THAT(Use<host::MyCardsManager>().combat_bags, ElementsAre(7, 0));
}

TEST_F(OmbrinModTest, PathsWithAnAmpersandAreEscapedInTheWorldFiles) {
  LeaveWorld();
  world_ = EnterNewWorld("rock & roll");
  Package().PrepareConfigFiles();
  const std::string gsl = Read("GSL.config.xml");
  EXPECT_THAT(gsl, HasSubstr("&amp;"));
  EXPECT_THAT(gsl, Not(HasSubstr("& ")));
}

}  // namespace
}  // namespace tovimar::ombrin
