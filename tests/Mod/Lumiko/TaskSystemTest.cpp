/*
 * Checks the task list's helpers on handmade rows: a row's status, the order of rewards, the
 * progress text and the jump targets. Two more tests use modules of the runtime that the fixture
 * starts, one for the task module before its first load and one for the widths of the HUD's button
 * groups.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

class TaskSystemTest : public test::RuntimeTest {};

Record Task(std::int64_t id, std::int64_t now, std::int64_t target, std::int64_t kind,
            std::int64_t received = 0) {
  return {{"id", id},
          {"finish_count_now", now},
          {"finish_count", target},
          {"course_id_type", kind},
          {"reward_received", received}};
}

TEST_F(TaskSystemTest, WorksOutEachRowsStatus) {
  // A received reward gives 4, even at 1 of 1. A reached target, here 5 of 3, gives 1. Unfinished
  // rows give 3 for the kinds 0, 3, 7 and 8, and 2 for kind 2.
  const List rows = TaskSystem::HandleTaskData(
      List{Task(1, 0, 1, 0), Task(2, 0, 1, 3), Task(3, 0, 1, 7), Task(4, 0, 1, 8), Task(5, 0, 1, 2),
           Task(6, 5, 3, 2), Task(7, 1, 1, 4, 1)});
  std::vector<std::int64_t> statuses;
  for (const Value& row : rows) statuses.push_back(row["status"].ToInteger().value_or(-1));
  EXPECT_EQ(statuses, (std::vector<std::int64_t>{3, 3, 3, 3, 2, 1, 4}));
}

TEST_F(TaskSystemTest, KeepsRewardsInTheOrderOfTheirNumbers) {
  Record numbered;
  // As text "10" would come before "9"; compared as numbers the keys give 1, 9, 10, and "x", which
  // is no number, goes last. A list keeps its own order.
  for (const char* key : {"10", "9", "1", "x"}) numbered.Set(key, key);
  EXPECT_EQ(TaskSystem::ChangeStrToNum(numbered), (List{"1", "9", "10", "x"}));
  EXPECT_EQ(TaskSystem::ChangeStrToNum(List{"b", "a"}), (List{"b", "a"}));
  EXPECT_TRUE(TaskSystem::ChangeStrToNum(Value()).empty());
}

TEST_F(TaskSystemTest, ShowsProgressCappedAtTheTarget) {
  EXPECT_EQ(TaskSystem::GetTaskDeac(Task(1, 5, 3, 0)), "(3/3)次");
  Record minutes = Task(1, 12, 30, 2);
  // A finish_type of 2 changes the unit from times to minutes.
  minutes.Set("finish_type", 2);
  EXPECT_EQ(TaskSystem::GetTaskDeac(minutes), "(12/30)分钟");
}

TEST_F(TaskSystemTest, JumpsOnlyToKnownWorlds) {
  const TaskSystem::JumpRow* parkour = TaskSystem::GetJumpId(31);
  ASSERT_NE(parkour, nullptr);
  EXPECT_EQ(parkour->title, "单词跑酷营");
  EXPECT_EQ(parkour->id, 12896);
  // The id is accepted as text too and leads to the same row, hence the comparison of pointers.
  EXPECT_EQ(TaskSystem::GetJumpId("31"), parkour);
  EXPECT_EQ(TaskSystem::GetJumpId(99), nullptr);
}

TEST_F(TaskSystemTest, FindsTheLastRecordOfAnId) {
  auto& tasks = Use<TaskSystem>();
  // With nothing loaded the search finds no record and gives 0.
  EXPECT_EQ(tasks.FindTaskByID(20, TaskSystem::Kind::Goal), 0u);
  // Events before the first load change nothing locally.
  tasks.OnEvent(Record{{"type", "share"}});
  EXPECT_TRUE(tasks.Goal().empty());
}

TEST_F(TaskSystemTest, SizesHudGroupsFromTheirShownButtons) {
  auto& hud = Use<MainUIButtons>();
  // Parent, task and invitation until the sign-in activity and the visitor flag say more.
  EXPECT_EQ(MainUIButtons::getWidth(hud.Group("left_buttons"), 1), 3 * 129);
  EXPECT_EQ(MainUIButtons::getWidth(hud.Group("category_top"), 0), 5 * 125);
  EXPECT_EQ(MainUIButtons::getWidth(hud.Group("category_right"), 1), 5 * 118);
}

}  // namespace
}  // namespace tovimar::lumiko
