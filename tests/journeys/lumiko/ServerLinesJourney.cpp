#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/TouchProfile.h"

// Two copies of one course world on the real multiplayer server: the chooser lists both with
// their load, and a pick moves the pupil to the other copy.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

class LumikoServerLines : public LumikoOnlineJourney {
 protected:
  /// A finger's tap on the control of that name, or of that label.
  void Tap(App& app, std::string_view nameOrLabel) {
    std::optional<gui::Control> control = ShownControl(app, nameOrLabel);
    for (const gui::Control& each : Use<gui::Screen>().Root().ListControls()) {
      if (!control && each.label == nameOrLabel) control = each;
    }
    ASSERT_TRUE(control.has_value()) << nameOrLabel;
    const gui::Point at{control->rect.x + control->rect.width / 2,
                        control->rect.y + control->rect.height / 2};
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Down, 5, at);
    Use<gui::Screen>().Touch(gui::TouchEvent::Type::Up, 5, at);
    PlayFrames(5);
    app.Activate();
  }

  struct Pupils {
    App& ann;
    App& bo;
  };
  /// Ann, with `settings` on a screen of that size, in one copy of the course world and Bo in
  /// another, once the servers have reported both.
  Pupils InTwoCopies(const Environment::Table& settings, gui::Size screen,
                     std::string_view annMobile, std::string_view boMobile);

  /// The servers report their worlds now and then: asks again, for up to a minute.
  void AskForWorldsUntil(App& app, const std::function<bool()>& done) {
    for (int second = 0; second < 60 && !done(); ++second) {
      app.Command("/brindlemoor worlds");
      PlayFrames(30);
      app.Activate();
    }
  }
};

constexpr int kCourse = 145;
constexpr int kRoomWorld = 3;

/// The line records that the chooser shows, as the page reads them.
std::vector<lumiko::branch::Line> Lines() {
  return Use<lumiko::branch::Modal>().GetBranchs().value_or(std::vector<lumiko::branch::Line>{});
}

std::string WorldName(const std::string& key) {
  const auto pieces = text::Words(key, "_");
  return pieces.size() >= 5 ? pieces[4] : "";
}

LumikoServerLines::Pupils LumikoServerLines::InTwoCopies(const Environment::Table& settings,
                                                         gui::Size screen,
                                                         std::string_view annMobile,
                                                         std::string_view boMobile) {
  App& ann = StartPerson(settings);
  Use<gui::Screen>().Resize(screen);
  PublishWorld(ann, kCourse);
  lumiko_->Sql("UPDATE worlds SET name = '搭建小课堂' WHERE wevoraProjectId = ?", {kCourse});
  SignIn(ann, {.mobile = std::string(annMobile), .nickname = "安安"});
  App& bo = StartPerson();
  SignIn(bo, {.mobile = std::string(boMobile), .nickname = "波波"});
  ann.Command(fmt::format("/connectLumiko {} one", kCourse));
  PlayUntil(ann, [] { return IsIn(); });
  bo.Command(fmt::format("/connectLumiko {} two", kCourse));
  PlayUntil(bo, [] { return IsIn(); });
  ann.Activate();
  AskForWorldsUntil(ann, [] { return Lines().size() >= 2; });
  return {ann, bo};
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
  AskForWorldsUntil(ann, [] { return Lines().size() >= 2; });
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
  AskForWorldsUntil(ann, [] {
    const auto lines = Lines();
    const auto current = std::ranges::find_if(lines, &lumiko::branch::Line::isCurrent);
    return current != lines.end() && current->clientCount == Value(2);
  });
  Use<lumiko::branch::Modal>().Toggle();
  PlayFrames(40);
  ann.Activate();
  const auto lines = Lines();
  const auto current = std::ranges::find_if(lines, &lumiko::branch::Line::isCurrent);
  ASSERT_NE(current, lines.end());
  EXPECT_EQ(WorldName(current->worldKey.TextOr()), "two");
  EXPECT_TRUE(ann.Shows("当前"));
  ann.Shot("lumiko-branch-modal-moved-1920x1080");
  ann.Click("branch_close");
  ann.Until([&] { return !ann.Shows("当前世界:搭建小课堂"); });

  // The older line page shows the stored copies, on a small screen too, where it shrinks to fit
  // and keeps its close button inside.
  for (const gui::Size size : {gui::Size{1920, 1080}, gui::Size{1024, 768}}) {
    Use<gui::Screen>().Resize(size);
    Use<lumiko::branch::Branch>().Toggle();
    ann.Until("服务器分线");
    PlayFrames(5);
    ann.Activate();
    ann.Shot(fmt::format("lumiko-branch-older-{}x{}", size.width, size.height));
    ann.Click("branch_page_close");
    ann.Until([&] { return !ann.Shows("服务器分线"); });
  }
  Use<gui::Screen>().Resize({1920, 1080});

  // The copy that nobody is in is gone: Bo goes back to it, and the older chooser lists both
  // copies as numbered lines of the service's server.
  bo.Command(fmt::format("/connectLumiko {} one", kCourse));
  PlayUntil(bo, [] {
    const auto key = Use<lumiko::branch::Modal>().GetCurrentWorldKey();
    return IsIn() && key && WorldName(*key) == "one";
  });
  ann.Activate();
  AskForWorldsUntil(ann, [] { return Lines().size() >= 2; });
  ASSERT_EQ(Lines().size(), 2U) << "once the servers have reported";
  const auto here = text::Words(*Use<lumiko::branch::Modal>().GetCurrentWorldKey(), "_");
  lumiko_->Sql("INSERT INTO onlineServers(id, host, port, type, name) VALUES (1, ?, ?, 2, 'one')",
               {here[0], here[1]});
  auto& choose = Use<lumiko::branch::ChooseBranch>();
  // Opened while the education service is away, the chooser cannot name the lines: it says that
  // the server list did not come and offers no switch; once the service is back it names them.
  lumiko_.Stop();
  choose.ShowPage();
  ann.UntilPage("ChooseBranch");
  EXPECT_TRUE(ann.Shows("当前世界:搭建小课堂"));
  PlayUntil(ann, [&] { return ann.Shows("服务器列表暂时获取不到，请稍后再试"); });
  PlayFrames(5);
  ann.Activate();
  EXPECT_FALSE(ann.Shows("未知服务器"));
  EXPECT_FALSE(ann.Shows("未知世界"));
  EXPECT_FALSE(ann.GetDriver().Find("branch_change").has_value()) << "no line can be named";
  ann.Shot("lumiko-branch-choose-away-1920x1080");
  Use<gui::Screen>().Resize({1024, 768});
  ann.Shot("lumiko-branch-choose-away-1024x768");
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.Restart();
  PlayUntil(ann, [&] {
    ann.Advance(1s);
    return ann.Shows("服务器1") && choose.branchStateTable && choose.branchStateTable->size() == 2;
  });
  PlayFrames(5);
  ann.Activate();
  EXPECT_FALSE(ann.Shows("服务器列表暂时获取不到，请稍后再试"));
  EXPECT_TRUE(ann.Shows("101001线"));
  EXPECT_TRUE(ann.Shows("101002线"));
  EXPECT_TRUE(ann.Shows("服务器1"));
  ASSERT_TRUE(choose.currBranchData.has_value());
  EXPECT_EQ(WorldName(choose.currBranchData->worldKey), "two");
  std::string row;
  for (const auto& line : *choose.branchStateTable) {
    EXPECT_EQ(line.playerNum, 1);
    EXPECT_EQ(line.serverId, 1);
    if (line.worldKey != choose.currBranchData->worldKey) {
      row = fmt::format("branch_{}_1", line.branchId);
    }
  }
  // The legend's marks are the load colours of the rows: the middles of its three 52-pixel marks
  // on the whole-screen canvas.
  const auto colourAt = [](int left) { return Use<gui::Screen>().Frame().At(left + 26, 196 + 26); };
  EXPECT_EQ(colourAt(700), gui::Color::Rgb(0xe5484d));
  EXPECT_EQ(colourAt(890), gui::Color::Rgb(0xf5a524));
  EXPECT_EQ(colourAt(1080), gui::Color::Rgb(0x2fb344));
  ann.Shot("lumiko-branch-choose-1920x1080");
  Use<gui::Screen>().Resize({1024, 768});
  ann.Shot("lumiko-branch-choose-1024x768");
  Use<gui::Screen>().Resize({1920, 1080});

  // A pick and the switch take her to Bo's copy.
  ann.Click(row);
  ann.Click("branch_change");
  PlayUntil(ann, [] {
    const auto key = Use<lumiko::branch::Modal>().GetCurrentWorldKey();
    return IsIn() && key && WorldName(*key) == "one";
  });
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
}

// On a phone the way to the lines is the HUD's 设置 and the menu's 切换分线, and a finger picks
// the line.
TEST_F(LumikoServerLines, OnAPhoneAFingerFromTheHudMovesThePupilToAnotherLine) {
  StartServer();
  App& ann = InTwoCopies({{"platform", "android"}, {"touch", "true"}}, {1024, 768}, "13900000064",
                         "13900000065")
                 .ann;
  ASSERT_EQ(Lines().size(), 2U);

  Tap(ann, "ClickSetting");
  ann.UntilPage("EscFramePage");
  Tap(ann, "切换分线");
  ann.Until("当前世界:搭建小课堂");
  std::string other;
  for (const auto& line : Lines()) {
    if (!line.isCurrent) other = line.title;
  }
  Tap(ann, "branch_go_" + other);
  PlayUntil(ann, [] {
    const auto key = Use<lumiko::branch::Modal>().GetCurrentWorldKey();
    return IsIn() && key && WorldName(*key) == "two";
  });
  ann.Shot("lumiko-branch-modal-phone-moved-1024x768");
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

/// The same on each screen and in each profile, where the child's finger or mouse does it.
class LumikoServerLinesAway : public LumikoServerLines,
                              public testing::WithParamInterface<Profile> {
 protected:
  void Press(App& app, std::string_view name) {
    if (GetParam().touch) return Tap(app, name);
    app.Click(name);
  }
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-branch-{}-{}", name, GetParam().name));
  }
};

// The multiplayer server stops under a pupil in a course world: the choosers list no lines of it,
// whose players they can no longer count, offer no move there and say the lines cannot be had;
// once the server is back both pupils are in again by themselves and the lines are listed anew.
TEST_P(LumikoServerLinesAway, TheChooserListsNoLinesOfAServerThatIsGone) {
  StartServer();
  const auto [ann, bo] =
      InTwoCopies(ClientSettings(lumiko_, GetParam().touch), {GetParam().width, GetParam().height},
                  "13900000066", "13900000067");
  ASSERT_EQ(Lines().size(), 2U);

  const auto linked = [] {
    const ruz::NetClientHandler* link = World() ? World()->GetNetHandler() : nullptr;
    return link && link->GetConnection() && !link->GetConnection()->IsConnectionClosed();
  };
  server_.reset();
  PlayUntil(ann, [&] {
    ann.Advance(1s);
    return !linked();
  });
  Press(ann, "ClickSetting");
  ann.UntilPage("EscFramePage");
  Press(ann, "切换分线");
  ann.Until("当前世界:搭建小课堂");
  for (int second = 0; second < 3; ++second) {
    ann.Advance(1s);
    PlayFrames(3);
  }
  ann.Activate();
  EXPECT_TRUE(ann.Shows("分线暂时获取不到，请稍后再试"));
  EXPECT_FALSE(ann.Shows("1/200")) << "players counted on a server that is gone";
  EXPECT_EQ(TimesShown(ann, "当前"), 0);
  for (const auto& line : Lines()) {
    EXPECT_FALSE(ShownControl(ann, "branch_go_" + line.title).has_value()) << line.title;
  }
  Shot(ann, "server-gone");
  Press(ann, "branch_close");
  ann.Until([&] { return !ann.Shows("当前世界:搭建小课堂"); });
  // The older chooser waits for no answer that cannot come.
  auto& choose = Use<lumiko::branch::ChooseBranch>();
  choose.ShowPage();
  ann.UntilPage("ChooseBranch");
  PlayUntil(ann, [&] {
    ann.Advance(1s);
    return ann.Shows("分线暂时获取不到，请稍后再试");
  });
  EXPECT_FALSE(ann.Shows("正在获取分线数据..."));
  EXPECT_FALSE(ShownControl(ann, "branch_change").has_value()) << "a switch to no line";
  Shot(ann, "older-server-gone");

  // Both clients try again ever more rarely: a few minutes bring them back, and the older chooser
  // takes the answer that the login asked for.
  StartServer();
  const auto back = [&] { return linked() && choose.branchStateTable.has_value(); };
  for (int second = 0; second < 300 && !back(); ++second) {
    for (App* app : {&ann, &bo}) app->Advance(1s);
    // The logins cross real sockets: each second of the clocks gives them some real time too.
    const auto until = std::chrono::steady_clock::now() + 200ms;
    do {
      PlayFrames(1);
      ann.Activate();
    } while (!back() && std::chrono::steady_clock::now() < until);
  }
  ASSERT_TRUE(back());
  EXPECT_FALSE(ann.Shows("分线暂时获取不到，请稍后再试"));
  Shot(ann, "older-server-back");
  choose.ShowPage(false);

  AskForWorldsUntil(ann, [] { return Lines().size() >= 2; });
  Press(ann, "ClickSetting");
  ann.UntilPage("EscFramePage");
  Press(ann, "切换分线");
  ann.Until("当前世界:搭建小课堂");
  PlayUntil(ann, [&] {
    ann.Advance(1s);
    return TimesShown(ann, "当前") == 1 && TimesShown(ann, "1/200") == 2;
  });
  EXPECT_FALSE(ann.Shows("分线暂时获取不到，请稍后再试"));
  Shot(ann, "server-back");
  Press(ann, "branch_close");
  ann.Until([&] { return !ann.Shows("当前世界:搭建小课堂"); });
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoServerLinesAway, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
