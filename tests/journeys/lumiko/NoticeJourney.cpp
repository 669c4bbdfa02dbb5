#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil reads the announcements that come after the hall and that the HUD's 公告 opens again,
// at a desk and on a phone, with the service there and away.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kMobile[] = "13900005911";
constexpr char kPassword[] = "notice-59";

std::string DaysAgo(int days) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime() - std::int64_t{days} * 86'400));
}

class LumikoNotice : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-notice-{}-{}", name, GetParam().name));
  }

  /// The badge that the list shows beside the announcement of that id: nil for none.
  static Value Badge(std::int64_t id) {
    for (const Value& row : host::FindPage("Notice")->GetValue("noticeRows").Items()) {
      if (row["id"] == Value(id)) return row["badge"];
    }
    return Value("no such row");
  }

  LumikoLocal lumiko_;
};

// A long announcement scrolls inside its pane instead of running off the card over the world, and
// one without a badge shows no empty badge beside its title.
TEST_P(LumikoNotice, EachAnnouncementOpensInItsPaneWithItsOwnBadgeOrNone) {
  std::string longText = "第1行";
  for (int line = 2; line <= 24; ++line) longText += fmt::format("\n第{}行", line);
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  lumiko_->Sql(
      "INSERT INTO announcements(title, content, flag, publishTime) VALUES "
      "('暑期活动开始啦快来参加', '第一行\n第二行', 1, ?), ('新版本', ?, 0, ?), "
      "('旧消息', '很久以前的消息', 0, ?)",
      {DaysAgo(30), longText, DaysAgo(1), DaysAgo(60)});
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp(kMobile, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小告' WHERE mobile = ?", {kMobile});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, kPassword);
  app.Advance(2s);
  app.UntilPage("Notice");
  CloseServerNotice(app);
  app.Until("暑期活动开始...");
  EXPECT_EQ(Badge(1), Value("火热"));
  EXPECT_EQ(Badge(2), Value("新"));
  EXPECT_TRUE(Badge(3).IsNil()) << Badge(3).TextOr();

  for (const char* row : {"notice_1", "notice_3", "notice_2"}) {
    app.Click(row);
    Shot(app, row);
    EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty()) << row;
  }
  app.Click("notice_2");
  app.Until("第24行");
  app.Click("notice_close");
  app.UntilClosed("Notice");

  // The HUD's button opens the list held, also while the service is away.
  lumiko_.Stop();
  app.Click("ClickNotice");
  app.UntilPage("Notice");
  app.Until("暑期活动开始...");
  Shot(app, "from-hud-away");
  app.Click("notice_close");
  app.UntilClosed("Notice");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoNotice, kEveryProfile, ProfileName);

// The announcements show themselves over the hall. A child who leaves it before they come, by the
// menu's change of account or into a course, meets them neither over the sign-in page nor in the
// course, but the next time the hall is entered.
class LumikoNoticeLeft : public Journey {
 protected:
  LumikoLocal lumiko_;
};

TEST_F(LumikoNoticeLeft, TheHallsAnnouncementsWaitForTheHallWhenItIsLeftBeforeThey) {
  struct Road {
    const char* name;
    std::function<void(App&)> leave;
    std::function<void(App&)> back;
  };
  const std::vector<Road> roads = {
      {"change of account",
       [](App& app) {
         app.Key("Escape");
         app.UntilPage("EscFramePage");
         app.Click("changeAccount");
         app.UntilPage("MainLogin");
       },
       [](App& app) {
         app.Click("password_page");
         app.UntilPage("MainLogin");
         app.Type("account", kMobile);
         app.Type("password", kPassword);
         app.Click("login_password");
         app.UntilPage("StartLearning");
         app.Click("start_learning");
         app.Until([] { return Use<host::Game>().IsStarted(); });
       }},
      {"course",
       [](App& app) {
         app.Command("/loadworld p145");
         app.Until([] {
           return Use<host::Game>().IsStarted() &&
                  Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"] == Value(145);
         });
       },
       [](App& app) {
         app.Command("/loadworld p1");
         app.Until([] {
           return Use<host::Game>().IsStarted() &&
                  Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"] == Value(1);
         });
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({1920, 1080});
    if (&road == &roads.front()) {
      lumiko_.SignUp(kMobile, kPassword);
      lumiko_->Sql("UPDATE users SET nickname = '小告' WHERE mobile = ?", {kMobile});
      lumiko_->Sql(
          "INSERT INTO announcements(title, content, flag, publishTime) VALUES "
          "('暑期活动开始啦快来参加', '第一行', 1, ?)",
          {DaysAgo(1)});
      PublishHall(lumiko_);
      lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (145, '课程', ?)",
                   {lumiko_.PublishWorld("course145")});
    }
    EnterHallWithPassword(app, kMobile, kPassword);
    road.leave(app);
    app.Advance(3s);
    EXPECT_FALSE(host::FindPage("Notice"));
    road.back(app);
    app.Advance(2s);
    app.UntilPage("Notice");
    app.Stop();
  }
}

}  // namespace
}  // namespace tovimar::test
