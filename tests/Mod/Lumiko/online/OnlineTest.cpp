/*
 * Runs the online client over recorded host commands and checks what it passes on, shows and
 * keeps. Input goes in as command lines through RunCommand or as calls on the client; ran_ then
 * holds the commands that reached the host and notices_ the tips shown to the user. SystemLumiko
 * and UserRecord are shared state that tests set first, since the lesson flag, the course and the
 * signed-in user change the results. Answers from the service come later, so tests that need them
 * wait with RunUntil.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/Assets.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// The education client's commands over a host whose own commands of these names only record.
class OnlineTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    Online::Init(lifetime_);
    for (const char* name : {"ruz", "loadworld", "goto", "lookat", "mode"}) Capture(name);
    Use<host::UserRecord>().id = 42;
    Use<host::UserRecord>().username = "小明";
  }

  void Capture(std::string name) {
    lifetime_.Keep(Use<host::CommandManager>().Register(
        {.name = name, .handler = [this, name](const host::CommandCall& call) {
           ran_.push_back(name + " " + call.text);
           // Read while the command runs, to show that the flag is already up when the connect
           // reaches the host.
           if (name == "ruz") connecting_.push_back(Use<SystemLumiko>().isRUZConnecting);
           return Result<>{};
         }}));
  }

  online::GeneralGameClient& Client() { return online::GeneralGameClient::Get(); }

  std::vector<std::string> ran_;
  std::vector<std::optional<bool>> connecting_;
  // Declared last, so it is destroyed before the vectors that the kept handlers write to.
  Lifetime lifetime_;
};

TEST_F(OnlineTest, ConnectLumikoAsksTheServiceOnlyForASingleWorldId) {
  lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (145, '课程', 'x')");
  const std::string token = SignUp("13900000042", "pw-4242");
  Use<host::UserRecord>().lumikoToken = token;

  host::GameLogic::RunCommand("/connectLumiko 1");
  host::GameLogic::RunCommand("/connectLumiko 145 parallel");
  host::GameLogic::RunCommand("/connectLumiko");
  // These three go straight to the host: world 1, with command sync added, an id followed by a
  // further word, and no id at all.
  EXPECT_THAT(ran_, ElementsAre("ruz connect -app=Lumiko -isSyncCmd 1",
                                "ruz connect -app=Lumiko 145 parallel", "ruz connect -app=Lumiko"));
  EXPECT_THAT(connecting_, Contains(true).Times(3));

  ran_.clear();
  host::GameLogic::RunCommand("/connectLumiko 145");
  host::GameLogic::RunCommand("/connectLumiko 01");
  // Both lines are single ids, so each waits for the service: 145 is found and connects, while 01
  // is not taken as world 1 and ends in a notice.
  ASSERT_TRUE(RunUntil([&] { return ran_.size() == 1 && notices_.size() == 1; }));
  EXPECT_THAT(ran_, ElementsAre("ruz connect -app=Lumiko 145"));
  EXPECT_EQ(notices_.at(0), "世界不存在");
}

TEST_F(OnlineTest, LoadWorldSettlesEveryOptionAndLogsNoPassword) {
  // The registrations are dropped before their host stops, the settings are changed while it is
  // down, and SetUp then registers everything again on the new host.
  lifetime_.Reset();
  StopHost();
  environment_.settings["lumikoenv"] = "DEV";
  environment_.settings["lumiko_zdzh_server"] = "10.1.1.1:9911";
  Restart();
  SetUp();
  Use<SystemLumiko>().isRUZConnecting = true;
  Client().LoadWorld(Record{{"worldId", 77},
                            {"password", "hunter2"},
                            {"isSyncCmd", true},
                            {"isSyncGroup", true},
                            {"areaSize", 0},
                            {"hideMainUI", "1"},
                            {"serverIp", "10.0.0.9"},
                            {"serverPort", "9300"}});
  // A reference to the client's own options, so the checks after later loads see the new values.
  const Record& options = Client().GetOptions();
  // The id is settled as text, 77 to "77", and an area size of zero is replaced by 128.
  EXPECT_EQ(options["worldId"], "77");
  EXPECT_EQ(options["areaSize"], 128);
  EXPECT_EQ(options["worldType"], "World");
  EXPECT_EQ(options["serverIp"], "10.0.0.9");
  EXPECT_EQ(options["isSyncGroup"], true);
  EXPECT_EQ(options["username"], "小明");
  EXPECT_TRUE(Use<SystemLumiko>().hideMainUI);
  EXPECT_EQ(Use<SystemLumiko>().isRUZConnecting, false);
  EXPECT_THAT(ran_, ElementsAre("loadworld 77"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("hunter2")));

  // Nothing of the last connect carries over that this one does not give.
  Use<SystemLumiko>().Coursewares = Record{{"wevora_project_id", 145}};
  Client().LoadWorld(Record{{"areaSize", 30000}, {"worldFile", "http://h/w.zip"}});
  // No id is given, so the course's project id 145 is used; loadworld still gets the world file
  // rather than the id.
  EXPECT_EQ(options["worldId"], "145");
  EXPECT_EQ(options["areaSize"], 30000);
  EXPECT_EQ(options["isSyncCmd"], false);
  EXPECT_EQ(options["isSyncGroup"], false);
  EXPECT_EQ(options["serverPort"], "9900");
  EXPECT_FALSE(Use<SystemLumiko>().hideMainUI);
  EXPECT_EQ(ran_.back(), "loadworld http://h/w.zip");

  Use<SystemLumiko>().Coursewares = {};
  Client().LoadWorld(Record{{"worldId", 25161}, {"serverIp", "10.0.0.9"}});
  // World 25161 takes its server from the setting, over the address given here. The setting is no
  // general default: in the load before, the port was 9900.
  EXPECT_EQ(options["serverIp"], "10.1.1.1");
  EXPECT_EQ(options["serverPort"], "9911");
  Client().LoadWorld(Record{});
  EXPECT_EQ(options["worldId"], "10373");
}

TEST_F(OnlineTest, TheWhiteListFollowsTheCourseCategoryAndKeepsShopModels) {
  auto& allowed = Use<ruz::AssetsWhiteList>();
  lumiko_->Sql(
      "INSERT INTO shopItems(name, itemPath) VALUES ('鹿', 'lumiko/model/shop1.x'), "
      "('老师', 'character/CC/02human/paperman/Male_teacher.x')");
  Use<host::UserRecord>().lumikoToken = SignUp("13900000043", "pw-4343");
  Client().AddAssetsWhiteList();
  Client().AddShopAssetsWhiteList();
  EXPECT_TRUE(allowed.IsInWhiteList("lumiko/model/LXIANG.x"));
  ASSERT_TRUE(RunUntil([&] { return allowed.IsInWhiteList("lumiko/model/shop1.x"); }));
  EXPECT_TRUE(Client().IsInShopWhiteList("lumiko/model/shop1.x"));
  // This model is in the shop table too but does not count as a shop model; otherwise it would
  // stay allowed under category 3 below, where shop models are kept.
  EXPECT_FALSE(Client().IsInShopWhiteList("character/CC/02human/paperman/Male_teacher.x"));

  Use<SystemLumiko>().Coursewares = Record{{"category", 3}};
  Client().OnWorldLoadedFunc();
  EXPECT_TRUE(allowed.IsInWhiteList(online::kCustomActor));
  EXPECT_FALSE(allowed.IsInWhiteList("character/CC/02human/paperman/Male_teacher.x"));
  EXPECT_TRUE(allowed.IsInWhiteList("lumiko/model/shop1.x"));
  EXPECT_TRUE(allowed.IsInWhiteList("lumiko/model/ZK.x"));

  Use<SystemLumiko>().Coursewares = Record{{"category", 1}};
  Client().OnWorldLoadedFunc();
  // Category 1 allows the whole asset list, even after category 3 has narrowed it.
  for (const std::string_view path : online::Assets()) EXPECT_TRUE(allowed.IsInWhiteList(path));
}

TEST_F(OnlineTest, TheUserInfoHoldsOnlyItsFields) {
  Use<host::UserRecord>().schoolName = "一中";
  Use<host::UserRecord>().schoolLevel = 2;
  Use<host::UserRecord>().info =
      std::make_shared<Value>(Record{{"title", Record{{"title_name", "学霸"}}}, {"is_vip", 1}});
  const Record fields = Client().GetUserInfo()->fields;
  // The records are compared whole, so an extra field fails as well as a missing one. The title is
  // lifted out of its nested record, the vip number 1 becomes true, and the nickname here is the
  // username.
  EXPECT_EQ(fields, (Record{{"id", 42},
                            {"username", "小明"},
                            {"nickname", "小明"},
                            {"schoolName", "一中"},
                            {"schoolLevel", 2},
                            {"title_name", "学霸"},
                            {"is_vip", true},
                            {"pet_id", 0},
                            {"roomPlayerType", 0},
                            {"catchNum", 0},
                            {"catchedNum", 0}}));
  Use<SystemLumiko>().isLiveLesson = true;
  const Record lesson = Client().GetUserInfo()->fields;
  EXPECT_EQ(lesson["is_employee"], false);
  EXPECT_FALSE(lesson.Contains("catchNum"));
}

TEST_F(OnlineTest, TagGameTipsShowNamesAsTextAndIgnoreACountThatIsNoNumber) {
  struct Case {
    std::string line;
    std::vector<std::string> tips;
  };
  // In catch the user caught the target, in catched the target caught the user; the first tip
  // names the one caught, the second the catcher. A count of 2 gives no second tip, while 3, 8 and
  // 12 each give their own. A missing or unreadable count suppresses both tips.
  const std::vector<Case> cases = {
      {"catch -catchnum=2 -userid=7 -username=甲 -targetuserid=8 -targetusername=乙", {"乙被抓了"}},
      {"catch -catchnum=3 -userid=7 -username=甲 -targetuserid=8 -targetusername=乙",
       {"乙被抓了", "甲已经接近暴走了"}},
      {"catch -catchnum=8 -userid=7 -username=甲 -targetuserid=8 -targetusername=乙",
       {"乙被抓了", "甲已经无人能挡了"}},
      {"catched -catchnum=12 -userid=7 -username=-id=x -targetuserid=8 -targetusername=丙",
       {"-id=x被抓了", "丙已经主宰比赛了"}},
      {"catch -catchnum=many -userid=7 -username=甲 -targetuserid=8 -targetusername=乙", {}},
      {"catch -userid=7 -username=甲", {}},
      {"hide -catchnum=1", {}},
  };
  for (const Case& c : cases) {
    notices_.clear();
    host::GameLogic::RunCommand("/autoroom " + c.line);
    EXPECT_EQ(notices_, c.tips) << c.line;
  }
}

TEST_F(OnlineTest, ClassroomPositionsAndModesMustHaveTheirForm) {
  struct Case {
    std::string line;
    std::vector<std::string> ran;
  };
  // User 42 is the one signed in, so a move for 43 does nothing. A position needs three
  // coordinates, where ~ may stand before a number, with nothing after them. A line that fails is
  // dropped whole: 1,2,3;/tip does not even run the goto for 1,2,3.
  const std::vector<Case> cases = {
      {"movestudent -userid=42 -position=10,5,~-2", {"goto 10,5,~-2"}},
      {"movestudent -userid=43 -position=10,5,2", {}},
      {"movestudent -userid=42 -position=10,5", {}},
      {"movestudent -userid=42 -position=1,2,3;/tip", {}},
      {"movestudent -userid=42 -position=a,b,c", {}},
      {"changemode -mode=edit", {"mode edit"}},
      {"changemode -mode=game", {"mode game"}},
      {"changemode -mode=edit;x", {}},
      {"redflower -type=2 -username=乙", {}},
  };
  // Outside a lesson a relayed line is nobody's lesson, such as one answered after the room was
  // left.
  host::GameLogic::RunCommand("/liveLesson changemode -mode=edit");
  EXPECT_THAT(ran_, IsEmpty());
  Use<SystemLumiko>().isLiveLesson = true;
  for (const Case& c : cases) {
    ran_.clear();
    host::GameLogic::RunCommand("/liveLesson " + c.line);
    EXPECT_EQ(ran_, c.ran) << c.line;
  }
  notices_.clear();
  host::GameLogic::RunCommand("/liveLesson redflower -type=1 -username=乙");
  EXPECT_THAT(notices_, ElementsAre("乙收到老师奖励的小红花，表现太棒了！"));
}

TEST_F(OnlineTest, AnEntranceCheckEndsAfterItsPassesAndWithTheWorld) {
  Use<SystemLumiko>().isLiveLesson = true;
  host::GameLogic::RunCommand("/liveLesson entrance -type=1 -username= -isteacher=false -userid=9");
  EXPECT_THAT(notices_, IsEmpty());
  EXPECT_EQ(Online::RunningEntranceChecks(), 1u);
  // Covers all the passes, 500 ms apart; a check that has waited this long must end by itself.
  Advance(Online::kEntrancePasses * 500ms);
  EXPECT_EQ(Online::RunningEntranceChecks(), 0u);

  host::GameLogic::RunCommand(
      "/liveLesson entrance -type=2 -username=乙 -isteacher=true -userid=9");
  EXPECT_THAT(notices_, ElementsAre("老师 乙 离开了"));
  EXPECT_EQ(Online::RunningEntranceChecks(), 1u);
  // No time has passed since this check started, so it is the unload that ends it and not its last
  // pass.
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  EXPECT_EQ(Online::RunningEntranceChecks(), 0u);
}

}  // namespace
}  // namespace tovimar::lumiko
