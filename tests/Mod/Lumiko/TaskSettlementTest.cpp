/*
 * Checks how the awards of a task are shown and summed up. ShowPage with false takes one award:
 * its lines appear as notices one after another on a timer, while its amounts go into running
 * totals. With true it ends the task, and a page with the totals opens three seconds later. The
 * last test resolves the sprite strings of the avatar, its frame and the subject icons to textures
 * and looks at their pixels.
 */
#include "Mod/Lumiko/cellar/GUI/Subject.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/gui/Image.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::test {
namespace {

using lumiko::TaskSettlement;

Record Prop(std::int64_t id, std::int64_t count, std::string name) {
  return {{"prop_id", id}, {"prop_num", count}, {"prop_name", std::move(name)}};
}

// Builds an award as the service would send it. Just the amounts, the props and level_up vary; a
// test that needs another subject overwrites subject_name.
Record Award(double total, double subject, List props = {}, std::int64_t totalUp = 0) {
  return {
      {"total_exp", total},
      {"subject_exp", subject},
      {"subject_name", "物理"},
      {"props", std::move(props)},
      {"total_level_info",
       Record{{"current_exp", 10}, {"next_exp", 40}, {"level_up", totalUp}, {"current_level", 2}}}};
}

class TaskSettlementTest : public LumikoTest {
 protected:
  // Gives the texts of the notices on the screen at this moment, not a history, so a one-element
  // result also shows that the line before has gone.
  std::vector<std::string> Toasts() {
    std::vector<std::string> texts;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) texts.push_back(notice.text);
    return texts;
  }
  TaskSettlement& settlement = Use<TaskSettlement>();
};

TEST_F(TaskSettlementTest, ShowsAnAwardsLinesOneAfterAnotherInGold) {
  // Four lines come of this: 30 experience, the level-up because level_up is 1, 20 subject points
  // and 5 of the prop. They are checked at 0, 1200, 2400 and 3600 ms.
  settlement.ShowPage(Award(30, 20, {Prop(7, 5, "澜苔币")}, 1), false);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"您获得了30澜苔经验"});
  EXPECT_EQ(Use<host::Notices>().Shown().at(0).color, "#FFD700");
  Advance(1200ms);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"恭喜您升级啦！"});
  Advance(1200ms);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"您获得了20物理积分"});
  Advance(1200ms);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"您获得了5澜苔币"});
  EXPECT_FALSE(settlement.timer.IsActive()) << "stopped after the last line";

  // A second award drops what is left of the first.
  settlement.ShowPage(Award(30, 20), false);
  // Amounts of zero and a level_up of 0 give no line, so the prop's line is the first and is shown
  // at once.
  settlement.ShowPage(Award(0, 0, {Prop(1, 2, "点券")}), false);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"您获得了2点券"});
  Advance(1300ms);
  EXPECT_TRUE(Toasts().empty()) << "the first award's lines do not come back";
}

TEST_F(TaskSettlementTest, PropsOfOneIdAreAddedInTheFirstAwardAsInLaterOnes) {
  // Id 1 comes twice within one award: 9 + 4 = 13, and the same award again makes 26. Id 3 goes
  // from 2 to 4.
  const List props = {Prop(3, 2, "c"), Prop(1, 9, "a"), Prop(1, 4, "a")};
  settlement.ShowPage(Award(0, 0, props), false);
  ASSERT_TRUE(settlement.allProps);
  EXPECT_EQ(settlement.allProps->at(1).prop_num, 13);
  EXPECT_EQ(settlement.allProps->at(3).prop_num, 2);
  settlement.ShowPage(Award(0, 0, props), false);
  EXPECT_EQ(settlement.allProps->at(1).prop_num, 26);
  EXPECT_EQ(settlement.allProps->at(3).prop_num, 4);
}

TEST_F(TaskSettlementTest, TheEndShowsTheTotalsAfterThreeSecondsAndClearsThem) {
  settlement.ShowPage(Award(30, 20, {}, 1), false);
  // Added to the first award this gives 30 + 10 = 40 experience, 20 + 5 = 25 subject points and 1
  // + 1 = 2 levels.
  Record second = Award(10, 5, {}, 1);
  second.Set("subject_name", "化学");
  settlement.ShowPage(second, false);
  // The ending record carries no amounts, so what the page shows must come from the awards before
  // it.
  settlement.ShowPage(Record{{"current_node", 5}}, true);
  // 2900 ms is just short of the delay; the 200 ms after it pass the three seconds.
  Advance(2900ms);
  EXPECT_FALSE(host::FindPage("TaskSettlement"));
  Advance(200ms);
  const auto page = host::FindPage("TaskSettlement");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetValue("total_exp"), Value(40));
  EXPECT_EQ(page->GetValue("subject_exp"), Value(25));
  EXPECT_EQ(page->GetValue("total_level_up"), Value(2));
  EXPECT_EQ(page->GetValue("subject_name"), Value("物理")) << "the first award's";
  // Showing the totals clears them, which is why the next end has nothing to show.
  EXPECT_FALSE(settlement.allAward);

  // An end without an award before it opens nothing.
  page->CloseWindow();
  settlement.ShowPage(Record{}, true);
  // Longer than the three-second delay, so a page that was still pending would have opened by now.
  Advance(4s);
  EXPECT_FALSE(host::FindPage("TaskSettlement"));
}

/// A sprite string ("path#left top width height") names a texture that has that rectangle and
/// draws something in its middle.
void ExpectDrawnSprite(const std::string& url) {
  // Names the sprite in a failure, since the helper is called in loops. A failed ASSERT leaves
  // this function but not the test that called it, so the remaining sprites are still checked.
  SCOPED_TRACE(url);
  const std::size_t hash = url.find('#');
  ASSERT_NE(hash, std::string::npos);
  const auto bytes = fs::ReadResource(url.substr(0, hash));
  ASSERT_TRUE(bytes) << bytes.Message();
  const auto image = gui::Image::Decode(*bytes);
  ASSERT_TRUE(image) << image.Message();
  std::vector<double> box;
  for (const std::string& side : text::Split(url.substr(hash + 1), " ")) {
    // A part that is no number becomes -1 but still counts towards the four sides.
    box.push_back(text::ParseNumber(side).value_or(-1));
  }
  ASSERT_EQ(box.size(), 4u);
  // The rectangle may touch the image's edge but not pass it: left 64 with width 64 needs an image
  // at least 128 wide.
  EXPECT_LE(box[0] + box[2], image->Width());
  EXPECT_LE(box[1] + box[3], image->Height());
  const auto middle =
      image->At(static_cast<int>(box[0] + box[2] / 2), static_cast<int>(box[1] + box[3] / 2));
  // Being inside the texture is not enough: a rectangle over an empty part would have alpha 0
  // here.
  EXPECT_GT(middle.a, 0);
}

TEST_F(TaskSettlementTest, TheDefaultAvatarFrameAndSubjectIconsAreDrawn) {
  const Record user = settlement.GetUserInfo();
  ExpectDrawnSprite(user["avatar_url"].TextOr());
  ExpectDrawnSprite(user["avatar_frame_url"].TextOr());
  for (const char* subject :
       {"国学", "语言", "思维", "物理", "生物", "化学", "科学", "编程", "历史"}) {
    ExpectDrawnSprite(TaskSettlement::SubjectUrl(subject));
  }
  // The levels page shows the same texture.
  auto& levels = Use<lumiko::SubjectPage>();
  levels.OnInitSubject();
  // With an empty list the loop below would check nothing and pass.
  ASSERT_FALSE(levels.subject_list.empty());
  for (const auto& row : levels.subject_list) ExpectDrawnSprite(row.icon);
}

}  // namespace
}  // namespace tovimar::test
