/*
 * Tests two ways of choosing among the running copies of a world: Modal with BranchLines, and the
 * older ChooseBranch with its table of servers and lines. Both start from the list of worlds in
 * ServerLines, whose tuples carry the players, the limit and a world key joined by underscores.
 * Choosing a copy ends in a connectLumiko command, which the fixture records instead of
 * connecting. The world options and the current course are shared state that the tests set before
 * they call the choosers.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "host/core/CommandManager.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko::branch {
namespace {

class BranchTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    test::RuntimeTest::SetUp();
    // Stands in for the real connect: it keeps the argument text and reports success, so a test
    // can compare exactly what would have been run.
    subscription_ = Use<host::CommandManager>().Register(
        {.name = "connectLumiko",
         .modeDeny = "",
         .handler = [this](const host::CommandCall& call) -> Result<> {
           commands.push_back(std::string(call.text));
           return {};
         }});
  }

  // Builds one entry of the worlds list; the tests vary the players, the limit, the key and the
  // name at the end, and the other places stay fixed.
  static Value Tuple(int players, int limit, std::string key, Value name = Value("1")) {
    return List{players, limit, std::move(key), 1, "WorkerThread1", 0, std::move(name)};
  }

  std::vector<std::string> commands;
  // Declared after the commands list and so destroyed before it, since the handler writes into
  // that list.
  Subscription subscription_;
};

std::vector<std::string> Titles(const std::vector<Line>& lines) {
  std::vector<std::string> titles;
  for (const Line& line : lines) titles.push_back(line.title);
  return titles;
}

// The text "nil" counts as empty and so does the number 0, but the text "0" and the value false do
// not.
TEST_F(BranchTest, SplitDropsEmptyPiecesAndIsEmptyKeepsTheTextZero) {
  EXPECT_EQ(text::Words("__a__b_", "_"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(text::Words("", "_").empty());
  for (const Value& empty : {Value(), Value(""), Value(0), Value("nil")})
    EXPECT_TRUE(isEmpty(empty));
  for (const Value& full : {Value("0"), Value(1), Value(false), Value("x")})
    EXPECT_FALSE(isEmpty(full));
}

TEST_F(BranchTest, LinesOfTheCourseAreTitledInListOrderAndSortedByPlayers) {
  const Value worlds = List{Tuple(3, 10, "127.0.0.1_9000_WorkerThread2_145_1_3"),
                            Tuple(9, 10, "127.0.0.1_9000_WorkerThread1_146_1_1"),
                            Tuple(9, 10, "127.0.0.1_9000_WorkerThread1_145_0_1", Value(0)),
                            Tuple(5, 10, "127.0.0.1_9000_Worker_145_nil", Value("")),
                            Tuple(4, 0, "127.0.0.1_9000_WorkerThread3_145_1_2")};
  // Numbers are given before sorting: the kept tuples start with 10, 11, 12 and 13 in list order,
  // so 10213 is first in the list and last by players. The third digit follows the thread number
  // in the key, 2 for WorkerThread2 and 0 for the plain "Worker".
  const auto lines = BranchLines(worlds, 145, "127.0.0.1_9000_WorkerThread3_145_1_2");
  // The other course's tuple takes no number; 9 players, then 5, 4 and 3.
  EXPECT_EQ(Titles(lines), (std::vector<std::string>{"11101", "12000", "13312", "10213"}));
  // A lower status means a fuller line: 9 of 10 players give 1, 5 of 10 give 2 and 3 of 10 give 3.
  EXPECT_EQ(lines[0].status, 1);
  EXPECT_EQ(lines[1].status, 2);
  EXPECT_EQ(lines[2].status, 1) << "a limit of 0 counts as full";
  EXPECT_EQ(lines[3].status, 3);
  EXPECT_EQ(lines[0].worldName, Value(0)) << "the record keeps the tuple's own value";
  EXPECT_TRUE(lines[2].isCurrent);
  EXPECT_EQ(std::ranges::count_if(lines, &Line::isCurrent), 1);
  EXPECT_TRUE(BranchLines(worlds, std::nullopt, std::nullopt).empty()) << "no course, no lines";
}

TEST_F(BranchTest, TheChooserGivesNothingInRoomWorldsAndBeforeTheFirstAnswer) {
  Modal& modal = Use<Modal>();
  Use<SystemLumiko>().Coursewares = Record{{"wevora_project_id", 145}, {"name", "搭房子"}};
  // A course is set but no list of worlds has arrived, which gives no value rather than an empty
  // list.
  EXPECT_FALSE(modal.GetBranchs().has_value());
  Use<online::ServerLines>().worlds = List{Tuple(1, 10, "h_1_WorkerThread1_145_1_1")};
  ASSERT_TRUE(modal.GetBranchs().has_value());
  EXPECT_EQ(modal.GetBranchs()->size(), 1U);
  EXPECT_EQ(modal.GetCurrentName(), "搭房子");
  // The worlds are still there, so the room type alone takes the lines away.
  ruz::GeneralGameClient::GetOptions().Set("worldType", "AutoRoom");
  EXPECT_FALSE(modal.GetBranchs().has_value());
  ruz::GeneralGameClient::GetOptions().Set("worldType", Value());
  Use<SystemLumiko>().Coursewares = Value();
  EXPECT_EQ(modal.GetCurrentName(), "");
}

// The fourth and fifth pieces of the key become the last two arguments, so "..._145_1_2" connects
// with "145 1". Worlds 1 and 50001 also get -isSyncCmd in front, world 145 does not.
TEST_F(BranchTest, GoBranchRunsTheConnectOnlyForAKeyThatCarriesNoOptions) {
  Modal& modal = Use<Modal>();
  EXPECT_TRUE(modal.GoBranch(Value("10.0.0.1_9000_WorkerThread2_145_1_2")));
  EXPECT_TRUE(modal.GoBranch(Value("10.0.0.1_9000_WorkerThread1_1_1_1")));
  EXPECT_TRUE(modal.GoBranch(Value("10.0.0.1_9000_WorkerThread1_50001_1_1")));
  // Refused are an empty key, a blank or a tab inside the key, a world that is not a number, and a
  // key that starts with a dash.
  for (const char* bad : {"", "10.0.0.1_9000_W1_145_x -worldFile=/etc/passwd_1",
                          "10.0.0.1_9000_W1_abc_1_1", "h_1_W1_145_a\tb_1", "-h_1_W_145_1_1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(modal.GoBranch(Value(bad)));
  }
  // Exactly the three accepted keys are here, so a refused one has run nothing.
  EXPECT_EQ(commands,
            (std::vector<std::string>{"-worldKey=10.0.0.1_9000_WorkerThread2_145_1_2 145 1",
                                      "-isSyncCmd -worldKey=10.0.0.1_9000_WorkerThread1_1_1_1 1 1",
                                      "-isSyncCmd -worldKey=10.0.0.1_9000_WorkerThread1_50001_1_1 "
                                      "50001 1"}));
}

TEST_F(BranchTest, OlderLineNamesHeadersAndStyles) {
  EXPECT_EQ(ChooseBranch::getBranchName(2, 1), "101002线");
  EXPECT_EQ(ChooseBranch::getBranchName(15, 3), "103015线");
  EXPECT_EQ(ChooseBranch::getBranchName(123, 0), "100123线");
  EXPECT_EQ(ChooseBranch::getBranchName(std::nullopt, 1), "未知世界");
  EXPECT_EQ(ChooseBranch::GetServerName(3), "服务器3");
  Use<SystemLumiko>().Coursewares = Record{{"name", "一二三四五六七八九"}};
  // Names are measured in characters, not bytes: nine Chinese characters stay whole, and the tenth
  // below is replaced by three dots.
  EXPECT_EQ(ChooseBranch::getCurrWorldName(), "当前世界:一二三四五六七八九");
  Use<SystemLumiko>().Coursewares =
      Record{{"name", "一二三四五六七八九十"}, {"wevora_project_id", 25161}};
  EXPECT_EQ(ChooseBranch::getCurrWorldName(), "当前世界:一二三四五六七八九...");
  EXPECT_EQ(ChooseBranch::GetCurrCluster(), 2);
  EXPECT_EQ(GetHTMLStyle(11), "position: relative; left: 60; top: 256; width: 565; height: 670; ");
  EXPECT_EQ(GetHTMLStyle(27), "");
}

TEST_F(BranchTest, OlderChooserNumbersTheCopiesOfTheWorldByServerAndMovesByKey) {
  ChooseBranch& choose = Use<ChooseBranch>();
  // The outer key is what the third argument of GetServerId picks, so the same address is found
  // under 1 and not under 2. The inner entries give each address its server id.
  choose.serverData = std::map<std::int64_t, std::map<std::int64_t, ChooseBranch::Server>>{
      {1,
       {{2, {.ip = "10.0.0.2", .port = "9000", .id = 2}},
        {1, {.ip = "10.0.0.1", .port = "9000", .id = 1}}}}};
  EXPECT_EQ(choose.GetServerId("10.0.0.1", "9000", 1), 1);
  EXPECT_FALSE(choose.GetServerId("10.0.0.1", "9000", 2).has_value());
  // The current copy decides which world is listed: its key names world 145, so only copies of 145
  // enter the table. The piece after the world may differ, as 7 and 8 do here.
  ruz::GeneralGameClient::GetOptions().Set("worldKey", "10.0.0.2_9000_WorkerThread1_145_7_2");
  Use<online::ServerLines>().worlds = List{Tuple(24, 100, "10.0.0.2_9000_WorkerThread1_145_7_2"),
                                           Tuple(50, 50, "10.0.0.2_9000_WorkerThread1_145_7_1"),
                                           Tuple(3, 50, "10.0.0.3_9000_WorkerThread1_145_7_1"),
                                           Tuple(49, 50, "10.0.0.1_9000_WorkerThread2_145_8_1"),
                                           Tuple(1, 50, "10.0.0.1_9000_WorkerThread1_146_7_1")};
  choose.DealBranchStateData();
  ASSERT_TRUE(choose.branchStateTable.has_value());
  struct Expected {
    std::optional<std::int64_t> server;
    std::int64_t line;
    const char* key;
  };
  // The other world's copy is left out; an unknown server's copy goes last.
  const std::vector<Expected> expected{{1, 1, "10.0.0.1_9000_WorkerThread2_145_8_1"},
                                       {2, 1, "10.0.0.2_9000_WorkerThread1_145_7_1"},
                                       {2, 2, "10.0.0.2_9000_WorkerThread1_145_7_2"},
                                       {std::nullopt, 1, "10.0.0.3_9000_WorkerThread1_145_7_1"}};
  ASSERT_EQ(choose.branchStateTable->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const BranchState& state = (*choose.branchStateTable)[i];
    EXPECT_EQ(state.serverId, expected[i].server) << i;
    EXPECT_EQ(state.branchId, expected[i].line) << i;
    EXPECT_EQ(state.worldKey, expected[i].key) << i;
  }
  ASSERT_TRUE(choose.currBranchData.has_value());
  EXPECT_EQ(choose.currBranchData->worldKey, expected[2].key);
  EXPECT_EQ(choose.currChooseBranch, 2);
  EXPECT_EQ(choose.currChooseServer, 2);
  EXPECT_EQ(choose.GetBranchStateIconHTML(2, "10.0.0.2", "9000"), GetHTMLStyle(14));
  EXPECT_EQ(choose.GetBranchStateIconHTML(1, "10.0.0.2", "9000"), GetHTMLStyle(18));
  EXPECT_EQ(choose.GetBranchStateIconHTML(9, "10.0.0.1", "9000"), "");
  // With a limit of 100 the rows change at 25 and at 75 players, and both bounds already belong to
  // the fuller row.
  for (const auto& [players, row] :
       std::vector<std::pair<int, int>>{{24, 14}, {25, 17}, {74, 17}, {75, 18}}) {
    (*choose.branchStateTable)[0].playerNum = players;
    (*choose.branchStateTable)[0].maxPlayerNum = 100;
    EXPECT_EQ(choose.GetBranchStateIconHTML(1, "10.0.0.1", "9000"), GetHTMLStyle(row)) << players;
  }
  (*choose.branchStateTable)[0].playerNum = 49;
  (*choose.branchStateTable)[0].maxPlayerNum = 50;

  choose.changeCurrBranch("branch_1_2");
  choose.changeBranch();
  EXPECT_TRUE(commands.empty()) << "a full line";
  choose.changeCurrBranch("branch_1_1");
  choose.changeBranch();
  choose.changeCurrBranch("branch_1_0");
  choose.changeBranch();
  EXPECT_EQ(commands,
            (std::vector<std::string>{"-worldKey=10.0.0.1_9000_WorkerThread2_145_8_1 145 8",
                                      "-worldKey=10.0.0.3_9000_WorkerThread1_145_7_1 145 7"}));

  // A world name from a player that would carry an option into the command runs nothing.
  (*choose.branchStateTable)[0].worldKey = "10.0.0.1_9000_W2_145_x -worldFile=/tmp/x_1";
  choose.changeCurrBranch("branch_1_1");
  choose.changeBranch();
  EXPECT_EQ(commands.size(), 2U);

  choose.ClearBranchData();
  EXPECT_FALSE(choose.branchStateTable.has_value());
  EXPECT_FALSE(Use<online::ServerLines>().worlds.IsNil()) << "the worlds list is never cleared";
  // Without a world key there is no world to filter by, so the table stays unset although the
  // worlds list is still filled.
  ruz::GeneralGameClient::GetOptions().Set("worldKey", Value());
  choose.DealBranchStateData();
  EXPECT_FALSE(choose.branchStateTable.has_value()) << "without a current copy nothing changes";
}

}  // namespace
}  // namespace tovimar::lumiko::branch
