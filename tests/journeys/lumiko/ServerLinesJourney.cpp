#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"

// Two copies of one course world on the real multiplayer server: the chooser lists both with
// their load, and a pick moves the pupil to the other copy.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

using LumikoServerLines = LumikoOnlineJourney;

constexpr int kCourse = 145;
constexpr int kRoomWorld = 3;

/// The line records that the chooser shows, as the page reads them.
std::vector<lumiko::branch::Line> Lines() {
  return Use<lumiko::branch::Modal>().GetBranchs().value_or(std::vector<lumiko::branch::Line>{});
}

std::string WorldName(const std::string& key) {
  const auto pieces = lumiko::branch::split(key, '_');
  return pieces.size() >= 5 ? pieces[4] : "";
}

TEST_F(LumikoServerLines, TheChooserListsBothCopiesAndMovesThePupilToTheOther) {
  StartServer();
  App& ann = StartPerson();
  Use<gui::Screen>().Resize({1920, 1080});
  PublishWorld(ann, kCourse);
  lumiko_->Sql("UPDATE worlds SET name = '搭建小课堂' WHERE wevoraProjectId = ?", {kCourse});
  SignIn(ann, {.mobile = "13900000061", .nickname = "安安"});
  App& bo = StartPerson();
  SignIn(bo, {.mobile = "13900000062", .nickname = "波波"});

  ann.Command(fmt::format("/connectLumiko {} one", kCourse));
  PlayUntil(ann, [] { return IsIn(); });
  bo.Command(fmt::format("/connectLumiko {} two", kCourse));
  PlayUntil(bo, [] { return IsIn(); });

  // The servers tell of both copies once they have reported.
  ann.Activate();
  EXPECT_EQ(Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"], Value(kCourse));
  for (int second = 0; second < 60 && Lines().size() < 2; ++second) {
    ann.Command("/brindlemoor worlds");
    PlayFrames(30);
    ann.Activate();
  }
  ASSERT_EQ(Lines().size(), 2U);
  const std::string mine = *Use<lumiko::branch::Modal>().GetCurrentWorldKey();
  EXPECT_EQ(WorldName(mine), "one");

  // The chooser, opened from the pause menu.
  ann.Key("Escape");
  ann.UntilPage("EscFramePage");
  ann.Click("切换分线");
  ann.Until("当前世界:搭建小课堂");
  PlayFrames(40);
  ann.Activate();
  std::string other;
  for (const auto& line : Lines()) {
    EXPECT_EQ(line.clientCount, Value(1));
    EXPECT_EQ(line.status, 3) << "one player is a light load";
    if (!line.isCurrent) other = line.title;
  }
  ASSERT_FALSE(other.empty());
  EXPECT_TRUE(ann.Shows("当前"));
  ann.Shot("lumiko-branch-modal-1920x1080");
  Use<gui::Screen>().Resize({1024, 768});
  ann.Shot("lumiko-branch-modal-1024x768");
  Use<gui::Screen>().Resize({1920, 1080});

  // A pick moves her to the other copy, where the next opening marks the new line.
  ann.Click("branch_go_" + other);
  PlayUntil(ann, [] {
    const auto key = Use<lumiko::branch::Modal>().GetCurrentWorldKey();
    return IsIn() && key && WorldName(*key) == "two";
  });
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  for (int second = 0; second < 60; ++second) {
    const auto lines = Lines();
    const auto current = std::ranges::find_if(lines, &lumiko::branch::Line::isCurrent);
    if (current != lines.end() && current->clientCount == Value(2)) break;
    ann.Command("/brindlemoor worlds");
    PlayFrames(30);
    ann.Activate();
  }
  Use<lumiko::branch::Modal>().Toggle();
  PlayFrames(40);
  ann.Activate();
  const auto lines = Lines();
  const auto current = std::ranges::find_if(lines, &lumiko::branch::Line::isCurrent);
  ASSERT_NE(current, lines.end());
  EXPECT_EQ(WorldName(current->worldKey.TextOr()), "two");
  EXPECT_TRUE(ann.Shows("当前"));
  ann.Shot("lumiko-branch-modal-moved-1920x1080");

  // The older line page shows the stored copies.
  Use<lumiko::branch::Branch>().Toggle();
  ann.Until("服务器分线");
  PlayFrames(5);
  ann.Activate();
  ann.Shot("lumiko-branch-older-1920x1080");
  Use<gui::Screen>().Resize({1024, 768});
  ann.Shot("lumiko-branch-older-1024x768");
  Use<gui::Screen>().Resize({1920, 1080});

  // And the older chooser, which waits for an answer that these servers do not give.
  Use<lumiko::branch::ChooseBranch>().ShowPage();
  ann.UntilPage("ChooseBranch");
  EXPECT_TRUE(ann.Shows("当前世界:搭建小课堂"));
  ann.Shot("lumiko-branch-choose-1920x1080");
  Use<gui::Screen>().Resize({1024, 768});
  ann.Shot("lumiko-branch-choose-1024x768");
  Use<gui::Screen>().Resize({1920, 1080});
  ann.Click("branch_close");
  ann.UntilClosed("ChooseBranch");
}

TEST_F(LumikoServerLines, ARoomWorldHasNoLines) {
  StartServer();
  App& app = StartPerson();
  PublishWorld(app, kRoomWorld);
  SignIn(app, {.mobile = "13900000063", .nickname = "小鼠"});
  lumiko::CommonFunc::EnterAutoRoom(kRoomWorld, "room9");
  PlayUntil(app, [] { return IsIn(); });
  Use<lumiko::online::ServerLines>().worlds = List{};
  auto& modal = Use<lumiko::branch::Modal>();
  modal.Toggle();
  EXPECT_THAT(app.notices, Contains("该世界无法切换分线"));
  app.Advance(100ms);
  EXPECT_FALSE(app.Shows("当前世界:"));
  EXPECT_FALSE(modal.GetBranchs().has_value());
}

}  // namespace
}  // namespace tovimar::test
