#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"
#include "Mod/Lumiko/cellar/GUI/SignInActivity/SignInActivity.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/entities/PlayerController.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil uses the pages of the hall, at a desk and on a phone, while the education service stops
// under her and comes back: each page tells her what did not come, shows nothing that belongs
// elsewhere, and works again once the service answers.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kMobile[] = "13900005101";
constexpr char kPassword[] = "away-51";
constexpr char kBlueWave[] = "character/CC/02human/paperman/boy02.x";

struct OpenCase;

class LumikoServiceAway : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& InTheHall() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    token_ = SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height},
                               {kMobile, kPassword, "小走"});
    app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
    return app;
  }

  /// The pupil's coins as the service holds them.
  std::int64_t ServedCoins() {
    const List rows = lumiko_->Sql(
        "SELECT amount FROM wallets WHERE currencyId = 1 AND userId = (SELECT id FROM users WHERE "
        "mobile = ?)",
        {kMobile});
    return rows.empty() ? 0 : rows[0]["amount"].ToInteger().value_or(0);
  }

  /// Gives the pupil one re-sign card and opens the calendar from the HUD once its data has come.
  void OpenTheCalendarWithAReSignCard(App& app) {
    lumiko_->Sql(
        "INSERT INTO userProps(userId, propId, num) SELECT id, 7, 1 FROM users WHERE mobile = ?",
        {kMobile});
    app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
    app.Click("ClickNewYearSignin");
    app.UntilPage("SignInActivity_day");
  }

  /// How many times the pupil has been told that the service could not be reached.
  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  /// From then on, no feedback that the pupil sends reaches the service until the faults are
  /// cleared.
  void LoseEveryFeedback() {
    lumiko_->AddFault({.on = {"POST", "/feedback"},
                       .kind = local::Fault::Kind::Drop,
                       .times = local::Fault::kAlways});
  }

  /// Writes that feedback on the HUD's page and sends it, which does not reach the service: the
  /// page says that it waits.
  static void WriteAFeedbackThatWaits(App& app, std::string_view text) {
    app.Click("ClickFeedback");
    app.UntilPage("SubmitFeedback");
    app.Type("feedback_content", text);
    host::FindPage("SubmitFeedback")->Invoke("feedback_send");
    app.Until("网络恢复后会自动提交这条反馈");
  }

  static void CloseTheFeedbackPage(App& app) {
    host::FindPage("SubmitFeedback")->Invoke("feedback_close");
    app.UntilClosed("SubmitFeedback");
  }

  /// A page that asks again by itself while the service stays away tells nothing more than
  /// it told at first.
  static void QuietMeanwhile(App& app) {
    const std::vector<std::string> told = app.notices;
    for (int i = 0; i < 400; ++i) app.Advance(100ms);
    EXPECT_EQ(app.notices, told);
  }

  /// Wears the figure of `skin` in the older avatar chooser and waits for the notice `told`, by
  /// default that it was changed; `before` runs just before the choice is confirmed.
  static void WearInTheOlderChooser(App& app, std::string_view skin, std::string_view name,
                                    const std::function<void()>& before = {},
                                    std::string told = {}) {
    host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
    app.UntilPage("UserSetting");
    app.Click("change_avatar");
    app.UntilPage("SkinPageV1.ShowPage");
    app.Until(name);
    app.Click(skin);
    if (before) before();
    app.Click("ok");
    app.Until(told.empty() ? fmt::format("【{}】更换成功", name) : told);
    app.UntilClosed("SkinPageV1.ShowPage");
  }

  /// Wears 蓝色浪潮 in the older avatar chooser while the service is away: one press, one notice,
  /// which says that the figure is kept for the service, and no word of a change that it has not
  /// taken.
  static void WearBlueWaveWhileAway(App& app, LumikoLocal& lumiko) {
    WearInTheOlderChooser(
        app, "skin_2", "蓝色浪潮", [&] { lumiko.Stop(); },
        "网络开小差了，【蓝色浪潮】会在网络恢复后保存");
    app.Advance(500ms);
    std::vector<std::string> shown;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) shown.push_back(notice.text);
    EXPECT_THAT(shown, testing::Not(testing::Contains(lumiko::api::kUnreachableNotice)));
    EXPECT_EQ(std::ranges::count(app.notices, std::string("【蓝色浪潮】更换成功")), 0)
        << "a change that the service has not taken was told as done";
  }

  /// Whether the service holds `asset` as the figure that the pupil of `mobile` wears.
  bool Stored(std::string_view asset, const char* mobile = kMobile) {
    const List rows = lumiko_->Sql("SELECT extData FROM users WHERE mobile = ?", {mobile});
    return !rows.empty() && rows[0]["extData"].TextOr().find(asset) != std::string::npos;
  }

  /// The service takes no figure: each waits on this device.
  void FiguresFindNoService() {
    lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                       .kind = local::Fault::Kind::Drop,
                       .times = local::Fault::kAlways});
  }

  std::string token_;

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-away-{}-{}", name, GetParam().name));
  }

  /// Presses `control`, waits for `page` if one is named, and for the notice that a request which
  /// found no service gives.
  void PressAndHearTheNotice(App& app, std::string_view control, std::string_view page = {}) {
    const auto before = Told(app);
    app.Click(control);
    if (!page.empty()) app.UntilPage(page);
    app.Until([&] { return Told(app) > before; });
  }

  /// Fails for a notice that stands over the title of the page in front.
  static void ExpectTitleClearOfNotices(std::string_view title) {
    const gui::Container& root = Use<gui::Screen>().Root();
    const std::vector<gui::Control> cards = root.Find("NoticeBoard")->ListControls();
    ASSERT_FALSE(cards.empty()) << "the notice went before it was looked at";
    const std::vector<gui::Control> shown = root.ListControls();
    const auto heading = std::ranges::find_if(shown, [&](const gui::Control& control) {
      return control.kind == gui::Control::Kind::Text && control.label == title;
    });
    ASSERT_NE(heading, shown.end()) << title;
    for (const gui::Control& card : cards) {
      EXPECT_TRUE(card.rect.Intersection(heading->rect).IsEmpty())
          << "\"" << card.label << "\" stands over the title " << title;
    }
  }

  /// Waits until the page says `said`, checks that it does not say `insteadOf`, and takes the shot.
  void SaysInsteadOf(App& app, std::string_view said, std::string_view insteadOf,
                     std::string_view shot) {
    app.Until(said);
    EXPECT_FALSE(app.Shows(insteadOf)) << "instead of " << said;
    Shot(app, shot);
  }

  /// Opens the page of `shown` while the service is away, and waits with no press for what it
  /// lacked once the service is back.
  void FillsByItselfOnceBack(App& app, const OpenCase& shown);

  LumikoLocal lumiko_;
};

// The courses of a grade come from the service each time it is chosen; while the service is away,
// another grade's courses are not shown under the grade that was chosen.
TEST_P(LumikoServiceAway, TheGradeChooserShowsNoOtherGradesCoursesWhileTheServiceIsAway) {
  App& app = InTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_grade");
  app.UntilPage("ChooseGrade");
  app.Until("一年级(上)");
  app.Click("grade_1_1");
  app.UntilPage("TeachCourse");
  app.Until("一年级(上)·巧算速算");
  app.Click("course_close");
  app.UntilClosed("TeachCourse");

  lumiko_.Stop();
  app.Click("entrance_grade");
  app.UntilPage("ChooseGrade");
  PressAndHearTheNotice(app, "grade_2_1", "TeachCourse");
  app.Until("二年级(上)");
  EXPECT_FALSE(app.Shows("一年级(上)·巧算速算")) << "the first grade's courses under the second";
  SaysInsteadOf(app, "课程暂时获取不到，请稍后再试", "这个学期还没有课程", "grade-courses");

  // Back, the tab asks again and shows the chosen grade's courses.
  lumiko_.Restart();
  app.Click("course_tab_2");
  SaysInsteadOf(app, "二年级(上)·空间想象", "课程暂时获取不到，请稍后再试", "grade-courses-back");
}

// The grade chooser opened while the service is away says that its counts did not come; a stage
// pressed once the service is back asks for them again and shows its grades.
TEST_P(LumikoServiceAway, TheGradeChooserAsksForItsCountsAgainWhenAStageIsPressed) {
  App& app = InTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  lumiko_.Stop();
  PressAndHearTheNotice(app, "entrance_grade", "ChooseGrade");
  SaysInsteadOf(app, "课程数量暂时获取不到，请稍后再试", "0 节课", "grade-counts");
  lumiko_.Restart();
  app.Click("stage_1");
  SaysInsteadOf(app, "一年级(上)", "课程数量暂时获取不到，请稍后再试", "grade-counts-back");
  app.Click("grade_1_1");
  app.Until("一年级(上)·巧算速算");
}

// The teaching area's grade map and its courses, opened while the service is away, say that their
// counts and courses did not come instead of showing every grade without courses.
TEST_P(LumikoServiceAway, TheTeachingAreaSaysWhatDidNotComeAndLoadsOnceTheServiceIsBack) {
  App& app = InTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  lumiko_.Stop();
  PressAndHearTheNotice(app, "entrance_teach", "TeachMain");
  app.Until("课程数量暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("暂无课程"));
  EXPECT_FALSE(app.Shows("0 节课"));
  Shot(app, "teach-map");

  app.Click("grade_card_1");
  app.UntilPage("TeachCourseware");
  PressAndHearTheNotice(app, "tab_math");
  SaysInsteadOf(app, "课程暂时获取不到，请稍后再试", "这个学科还没有课程", "teach-courses");

  lumiko_.Restart();
  app.Click("tab_math");
  app.Until("一年级(上)·巧算速算");
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试"));
  app.Click("tab_chinese");
  // The load of the first tab, made while the service was away, gives up only now.
  app.Advance(5s);
  app.Until("这个学科还没有课程");
  app.Click("courseware_close");
  app.UntilClosed("TeachCourseware");
  app.Click("teach_close");
  app.UntilClosed("TeachMain");
  app.Click("entrance_teach");
  app.UntilPage("TeachMain");
  SaysInsteadOf(app, "3 节课", "课程数量暂时获取不到，请稍后再试", "teach-map-back");
}

// A topic subject whose courses did not come says so; choosing it again once the service is back
// loads it.
TEST_P(LumikoServiceAway, ATopicWhoseCoursesDidNotComeSaysSoAndLoadsWhenChosenAgain) {
  App& app = InTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_topic");
  app.UntilPage("TopicEntrence");
  lumiko_.Stop();
  PressAndHearTheNotice(app, "国学", "TopicCourse");
  SaysInsteadOf(app, "课程暂时获取不到，请稍后再试", "这里还没有开放的课程", "topic");

  lumiko_.Restart();
  app.Click("subject_chinese");
  app.Until("拙政园");
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试"));
}

// The older pupils' course list of a semester: a subject whose courses did not come says so, under
// no pager of the subject shown before, and the tab brings them once the service is back.
TEST_P(LumikoServiceAway, AnOlderSubjectWhoseCoursesDidNotComeSaysSoUnderNoOtherSubjectsPages) {
  // Ten courses of the first semester's thinking: two pages.
  lumiko_->Sql(
      "INSERT INTO catalogueCourses(id, packageId, name, wevoraProjectId, sort) "
      "SELECT 5900 + value, 1, '一年级(上)·拓展' || value, 25900 + value, 10 + value "
      "FROM json_each('[1, 2, 3, 4, 5, 6, 7]')");
  App& app = InTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_older");
  app.UntilPage("MainEntrence");
  app.Click("main_entrance_system");
  app.UntilPage("SystemEntrence");
  app.Click("school_primary");
  app.UntilPage("SystemEntranceChoose");
  app.Click("older_grade_2_1");
  app.UntilPage("SystemLevel");
  app.Until("一年级(上)·规律探索");
  // The grades under the list have a pager of their own.
  const std::int64_t twoPages = TimesShown(app, "1 / 2");
  ASSERT_GE(twoPages, 1);

  lumiko_.Stop();
  PressAndHearTheNotice(app, "level_tab_3");
  SaysInsteadOf(app, "课程暂时获取不到，请稍后再试", "这个学科还没有课程", "older-courses");
  EXPECT_EQ(TimesShown(app, "1 / 2"), twoPages - 1) << "the pages of the subject shown before";

  lumiko_.Restart();
  app.Click("level_tab_3");
  app.Until("一年级(上)·规律探索");
  EXPECT_EQ(TimesShown(app, "1 / 2"), twoPages);
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试"));
}

// The online hall opened while the service is away does not say that nobody shares a world; a
// search once it is back lists them.
TEST_P(LumikoServiceAway, TheOnlineHallSaysItsListDidNotComeAndASearchBringsIt) {
  App& app = InTheHall();
  lumiko_->Sql(
      "INSERT INTO ugcWorlds(userId, name, category, fileUrl, createdAt) VALUES "
      "(1, '云上小镇', 2, ?, 'now')",
      {lumiko_.Url("/assets/none.zip")});
  app.Click("ClickNewRank");
  app.UntilPage("NewRankView");
  lumiko_.Stop();
  PressAndHearTheNotice(app, "open_hall", "OnlineHallView");
  app.Until("世界列表暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("还没有同学分享世界"));
  EXPECT_FALSE(app.Shows("共 0 个世界"));
  Shot(app, "online-hall");

  lumiko_.Restart();
  app.Click("search");
  app.Until("云上小镇");
  app.Until("共 1 个世界");
  EXPECT_FALSE(app.Shows("世界列表暂时获取不到，请稍后再试"));
}

// A list page opened while the service is away says that its list did not come, instead of
// loading on or showing the list empty; another tab once the service is back brings it.
struct ListCase {
  const char* button;
  const char* page;
  const char* title;
  /// The name of the screenshot; the pets and the skins share their page.
  const char* shot;
  const char* missing;
  /// What the page would say of a list that came empty, or of one still coming.
  std::vector<const char*> untrue;
  const char* again;
  const char* came;
};

TEST_P(LumikoServiceAway, AListPageSaysItsListDidNotComeAndAnotherTabBringsIt) {
  App& app = InTheHall();
  const ListCase cases[] = {
      {.button = "ClickFriend",
       .page = "NewFriendView",
       .title = "好友",
       .shot = "friends",
       .missing = "列表暂时获取不到，请稍后再试",
       .untrue = {"正在加载……", "还没有好友，快去添加吧", "好友：0/"},
       .again = "friend_tab_request",
       .came = "暂时没有好友申请"},
      {.button = "ClickNewRank",
       .page = "NewRankView",
       .title = "排行榜",
       .shot = "leaderboard",
       .missing = "排行暂时获取不到，请稍后再试",
       .untrue = {"暂时还没有人上榜"},
       .again = "好友",
       .came = "暂时还没有人上榜"},
      {.button = "ClickPet",
       .page = "NewUserInfo",
       .title = "个人中心",
       .shot = "pets",
       .missing = "宠物暂时获取不到，请稍后再试",
       .untrue = {"暂时还没有宠物"},
       .again = "宠物",
       .came = "未解锁"},
      {.button = "ClickChange",
       .page = "NewUserInfo",
       .title = "个人中心",
       .shot = "skins",
       .missing = "装扮暂时获取不到，请稍后再试",
       .untrue = {},
       .again = "装扮",
       .came = "元气少女"},
  };
  for (const ListCase& shown : cases) {
    SCOPED_TRACE(shown.page);
    lumiko_.Stop();
    PressAndHearTheNotice(app, shown.button, shown.page);
    app.Until(shown.missing);
    ExpectTitleClearOfNotices(shown.title);
    for (const char* untrue : shown.untrue) EXPECT_FALSE(app.Shows(untrue)) << untrue;
    Shot(app, shown.shot);
    QuietMeanwhile(app);

    lumiko_.Restart();
    app.Click(shown.again);
    app.Until(shown.came);
    EXPECT_FALSE(app.Shows(shown.missing));
    host::ClosePage(shown.page);
    app.UntilClosed(shown.page);
  }
}

// A page left open while it says that what it shows found no service fills by itself once the
// service is back, with no press and no second word of the failure, asking once while a slow
// answer is on its way.
struct OpenCase {
  const char* shot;
  std::function<void(App&)> open;
  const char* page;
  const char* missing;
  const char* came;
  /// What it asks for.
  const char* asked;
};

void LumikoServiceAway::FillsByItselfOnceBack(App& app, const OpenCase& shown) {
  SCOPED_TRACE(shown.shot);
  lumiko_.Stop();
  const auto before = Told(app);
  shown.open(app);
  app.UntilPage(shown.page);
  app.Until(shown.missing);
  app.Until([&] { return Told(app) > before; });
  Shot(app, shown.shot);
  QuietMeanwhile(app);
  const auto told = app.notices.size();

  lumiko_.Restart();
  AskedOnceWhileTheAnswerIsSlow(app, lumiko_, shown.asked);
  ASSERT_TRUE(AdvanceAnsweredUntil(
      app, [&] { return app.Shows(shown.came); }, 60s))
      << "still without what it shows";
  EXPECT_FALSE(app.Shows(shown.missing));
  EXPECT_EQ(app.notices.size(), told) << "told again of the failure";
  Shot(app, std::string(shown.shot) + "-back");
  host::ClosePage(shown.page);
  app.UntilClosed(shown.page);
  for (const char* under : {"UserInfo", "Invite"}) host::ClosePage(under);
}

TEST_P(LumikoServiceAway, AnOpenPageWhoseListFoundNoServiceFillsOnceTheServiceIsBack) {
  App& app = InTheHall();
  lumiko_->Sql(
      "INSERT INTO schools(name, category, creatorId, level, createdAt) "
      "VALUES ('星星家族', 0, NULL, 1, 'now')");
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, u.id, 'now' FROM "
      "schools s, users u WHERE s.name = '星星家族' AND u.mobile = ?",
      {kMobile});
  const auto filter = [](const char* name, Value argument = {}) {
    return [name, argument](App&) {
      if (argument.IsNil()) return host::ApplyFilters(name);
      return host::ApplyFilters(name, {argument});
    };
  };
  // A page opened from a control of another page, which a filter opens.
  const auto from = [](const char* name, const char* page, const char* control) {
    return [name, page, control](App& on) {
      host::ApplyFilters(name);
      on.UntilPage(page);
      on.Click(control);
    };
  };
  const OpenCase cases[] = {
      {"friends-by-itself", [](App& on) { on.Click("ClickFriend"); }, "NewFriendView",
       "列表暂时获取不到，请稍后再试", "还没有好友，快去添加吧", "/contacts"},
      {"family-by-itself", filter("Mod.Lumiko.Guild.ShowPage"), "Guild",
       "家族信息暂时获取不到，请稍后再试", "星星家族", "/schools/mime"},
      {"parent-by-itself", [](App& on) { on.Click("ClickEldership"); }, "Eldership",
       "我的家长：暂时获取不到，请稍后再试", "我的家长：未绑定微信", "/users/bind-status"},
      {"titles-by-itself", from("Mod.Lumiko.UserInfoPage.ShowPage", "UserInfo", "change_title"),
       "TitlePage", "称号暂时获取不到，请稍后再试", "佩戴中", "/users/titles"},
      {"pets-by-itself", [](App& on) { on.Click("ClickPet"); }, "NewUserInfo",
       "宠物暂时获取不到，请稍后再试", "未解锁", "/pet/list"},
      {"invite-shop-by-itself", from("InviteView.ShowPage", "Invite", "show_shop"), "InviteShop",
       "商品暂时获取不到，请稍后再试", "兑换", "/together/goods"},
      {"online-hall-by-itself", filter("OnlineHallView.ShowPage"), "OnlineHallView",
       "世界列表暂时获取不到，请稍后再试", "还没有同学分享世界", "/new-ugc/list"},
      {"older-rank-by-itself", filter("Mod.Lumiko.RankPage.ShowPage", Value(1)), "RankPage",
       "排行榜暂时获取不到，请稍后再试", "暂时还没有人上榜", "/user-exps/ranks"},
      {"stand-to-end-by-itself", filter("Mod.Lumiko.RankPage.ShowStandToEndPage"), "StandToEnd",
       "排行榜暂时获取不到，请稍后再试", "今天还没有人闯关，快去挑战吧",
       "/custom-questions/pass-count-rank"},
  };
  for (const OpenCase& shown : cases) FillsByItselfOnceBack(app, shown);
}

// The settings popup opened before any page has read the parent's binding says that it did not
// come, and names the binding once the service is back.
TEST_P(LumikoServiceAway, TheSettingsPopupWhoseParentDidNotComeNamesItOnceTheServiceIsBack) {
  App& app = InTheHall();
  FillsByItselfOnceBack(
      app,
      {"settings-by-itself",
       [](App&) { host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup"); }, "UserSetting",
       "家长微信：暂时获取不到，请稍后再试", "家长微信：未绑定微信", "/users/bind-status"});
}

// The family and school pages opened while the service is away do not tell a member that she has
// joined none; once the service is back, a tab brings her group.
TEST_P(LumikoServiceAway, TheGroupPagesDoNotSayNoneJoinedWhileTheServiceIsAway) {
  App& app = InTheHall();
  lumiko_->Sql(
      "INSERT INTO schools(name, category, creatorId, level, createdAt) "
      "VALUES ('星星家族', 0, NULL, 1, 'now'), ('东城实验小学', 1, NULL, 3, 'now')");
  struct Case {
    const char* member;
    const char* opens;
    const char* page;
    const char* title;
    const char* missing;
    const char* none;
    /// The tab chosen once the service is back: the home tab, or the members, which come once
    /// the group is known.
    const char* back;
  };
  for (const Case& each :
       {Case{"星星家族", "Mod.Lumiko.Guild.ShowPage", "Guild", "我的家族",
             "家族信息暂时获取不到，请稍后再试", "你还没有加入家族，快去找找吧！", "group_tab_2"},
        Case{"东城实验小学", "Mod.Lumiko.HUD.ClickSchoolyard", "Schoolyard", "我的学校",
             "学校信息暂时获取不到，请稍后再试", "你还没有加入学校，快去找找吧！",
             "group_tab_1"}}) {
    SCOPED_TRACE(each.page);
    lumiko_->Sql("DELETE FROM schoolMembers");
    lumiko_->Sql(
        "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, u.id, 'now' FROM "
        "schools s, users u WHERE s.name = ? AND u.mobile = ?",
        {each.member, kMobile});
    lumiko_.Stop();
    const auto before = Told(app);
    host::ApplyFilters(each.opens);
    app.UntilPage(each.page);
    app.Until([&] { return Told(app) > before; });
    app.Until(each.missing);
    ExpectTitleClearOfNotices(each.title);
    EXPECT_FALSE(app.Shows(each.none));
    EXPECT_FALSE(app.GetDriver().Find("show_join").has_value()) << "nothing to join yet";
    app.Click("group_tab_2");
    app.Until(each.missing);
    EXPECT_FALSE(app.Shows("还没有成员"));
    Shot(app, each.page);

    lumiko_.Restart();
    app.Click(each.back);
    if (std::string_view(each.back) == "group_tab_2") {
      app.Until("在线");
      EXPECT_FALSE(app.Shows("还没有成员"));
      app.Click("group_tab_1");
    }
    app.Until(each.member);
    app.Until([&] { return app.GetDriver().Find("exit_group").has_value(); });
    EXPECT_FALSE(app.Shows(each.missing));
    Shot(app, std::string(each.page) + "-back");
    // The group is known now; its members and news that do not come say so.
    lumiko_.Stop();
    app.Click("group_tab_2");
    app.Until("成员暂时获取不到，请稍后再试");
    EXPECT_FALSE(app.Shows("还没有成员"));
    app.Click("group_tab_3");
    app.Until("动态暂时获取不到，请稍后再试");
    EXPECT_FALSE(app.Shows("还没有动态"));
    lumiko_.Restart();
    app.Click("group_tab_2");
    app.Until("在线");
    EXPECT_FALSE(app.Shows("成员暂时获取不到，请稍后再试"));
    host::ClosePage(each.page);
    app.UntilClosed(each.page);
  }
}

// The parent page opened while the service is away does not say whether a parent is bound, nor
// offer to bind one, and its reward page says that the reward did not come; once the service is
// back, the reward page asks again and both pages tell it. A binding read once is not forgotten
// when a later read does not come.
TEST_P(LumikoServiceAway, TheParentPageSaysItsBindingDidNotComeWhileTheServiceIsAway) {
  App& app = InTheHall();
  lumiko_.Stop();
  PressAndHearTheNotice(app, "ClickEldership", "Eldership");
  app.Until("我的家长：暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("未绑定微信"));
  EXPECT_FALSE(app.GetDriver().Find("bind").has_value()) << "whether to bind is not known";
  app.Click("award");
  app.UntilPage("EldershipAward");
  app.Until("绑定奖励暂时获取不到，请稍后再试");
  Shot(app, "eldership-award");
  app.Click("award_close");
  app.UntilClosed("EldershipAward");
  Shot(app, "eldership");
  app.Click("eldership_close");
  app.UntilClosed("Eldership");
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Until("家长微信：暂时获取不到，请稍后再试");
  Shot(app, "setting");
  host::ClosePage("UserSetting");
  app.UntilClosed("UserSetting");

  // Opened once more while the service is away; the reward asked for once it is back tells both.
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Until("我的家长：暂时获取不到，请稍后再试");
  lumiko_.Restart();
  app.Click("award");
  app.UntilPage("EldershipAward");
  app.Until("绑定家长微信可获得 100 金币");
  Shot(app, "eldership-award-back");
  app.Click("award_close");
  app.UntilClosed("EldershipAward");
  app.Until("我的家长：未绑定微信");
  app.Until([&] { return app.GetDriver().Find("bind").has_value(); });
  app.Click("eldership_close");
  app.UntilClosed("Eldership");

  // A binding read once stays what the pages tell while the service is away.
  lumiko_->Sql(
      "INSERT INTO parentBindings(userId, wechatId, nickname, boundAt) "
      "SELECT id, 'wx-51', '小走妈妈', 0 FROM users WHERE mobile = ?",
      {kMobile});
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Until("我的家长：小走妈妈");
  app.Click("eldership_close");
  app.UntilClosed("Eldership");
  lumiko_.Stop();
  PressAndHearTheNotice(app, "ClickEldership", "Eldership");
  SaysInsteadOf(app, "我的家长：小走妈妈", "暂时获取不到，请稍后再试", "eldership-known");
  EXPECT_TRUE(app.GetDriver().Find("unbind").has_value()) << "the binding is known";
}

// A page of figures opened while the service is away says that they did not come, instead of
// showing noughts, "未绑定" or every subject at its first level, and offers nothing to press on
// them; once the service is back it shows them, by itself or when opened again.
struct FiguresCase {
  const char* shot;
  std::function<void(App&)> open;
  const char* page;
  const char* missing;
  std::vector<const char*> untrue;
  /// Controls that act on figures not known; they come back with the figures.
  std::vector<const char*> absent;
  /// Clicks that bring the figures once the service is back; none where the page asks by itself.
  std::vector<const char*> again;
  const char* came;
};

TEST_P(LumikoServiceAway, APageOfFiguresSaysTheyDidNotComeAndShowsThemOnceTheServiceIsBack) {
  App& app = InTheHall();
  // The HUD's check-in button appears once the calendar has come.
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  const auto click = [](std::vector<const char*> controls) {
    return [controls](App& on) {
      for (const char* control : controls) on.Click(control);
    };
  };
  const FiguresCase cases[] = {
      {.shot = "invite-code",
       .open = click({"ClickNewInviteCode"}),
       .page = "InviteCode",
       .missing = "邀请信息暂时获取不到，请稍后再试",
       .untrue = {"已邀请0位好友", "澜苔币x0 澜苔券x0", "未绑定"},
       .absent = {"invite_copy", "invite_bind", "invite_award_1"},
       .came = "邀请1位好友"},
      {.shot = "invite-friend",
       .open = [](App&) { host::ApplyFilters("InviteView.ShowPage"); },
       .page = "Invite",
       .missing = "邀请信息暂时获取不到，请稍后再试",
       .untrue = {"已邀请好友：0 人", "------"},
       .absent = {"copy_code", "bind_code"},
       .came = "已邀请好友：0 人"},
      {.shot = "invite-shop",
       .open =
           [](App& on) {
             host::ApplyFilters("InviteView.ShowPage");
             on.UntilPage("Invite");
             on.Click("show_shop");
           },
       .page = "InviteShop",
       .missing = "商品暂时获取不到，请稍后再试",
       .absent = {"buy_1"},
       .again = {"shop_close", "show_shop"},
       .came = "兑换"},
      {.shot = "titles",
       .open =
           [](App& on) {
             host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage");
             on.UntilPage("UserInfo");
             on.Click("change_title");
           },
       .page = "TitlePage",
       .missing = "称号暂时获取不到，请稍后再试",
       .untrue = {"佩戴中"},
       .again = {"title_close", "change_title"},
       .came = "佩戴中"},
      {.shot = "month-sign-in",
       .open = click({"ClickNewYearSignin", "open_month"}),
       .page = "SignInPage",
       .missing = "签到记录暂时获取不到，请稍后再试",
       .untrue = {"本月已签到0天", "x0"},
       .absent = {"sign_today", "resign_1", "claim_award"},
       .came = "本月已签到0天"},
      {.shot = "month-sign-in-reward",
       .open = click({"ClickNewYearSignin", "open_month", "reward_1"}),
       .page = "SignInReward",
       .missing = "奖励暂时获取不到，请稍后再试",
       .untrue = {"x0"},
       .came = "x10"},
      {.shot = "subject-levels",
       .open = click({"ClickSamllMap", "学科等级"}),
       .page = "Subject",
       .missing = "等级暂时获取不到",
       .untrue = {"1级", "0/30"},
       .again = {"subject_close", "学科等级"},
       .came = "1级"},
      {.shot = "newcomer-sign-in",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.HUD.invitesignin"); },
       .page = "SignInNewInvitee",
       .missing = "签到记录暂时获取不到，请稍后再试",
       .untrue = {"正在加载……", "明天再来"},
       .came = "第1天"},
      {.shot = "home-rank",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.HUD.recommend"); },
       .page = "HomeRank",
       .missing = "家园排行暂时获取不到，请稍后再试",
       .untrue = {"暂时没有家园"},
       .came = "暂时没有家园"},
  };
  for (const FiguresCase& shown : cases) {
    SCOPED_TRACE(shown.shot);
    lumiko_.Stop();
    const auto before = Told(app);
    shown.open(app);
    app.UntilPage(shown.page);
    app.Until([&] { return Told(app) > before; });
    app.Until(shown.missing);
    for (const char* untrue : shown.untrue) EXPECT_FALSE(app.Shows(untrue)) << untrue;
    for (const char* control : shown.absent) {
      EXPECT_FALSE(app.GetDriver().Find(control).has_value()) << control;
    }
    Shot(app, shown.shot);

    lumiko_.Restart();
    for (const char* control : shown.again) app.Click(control);
    app.Until([&] {
      app.Advance(1s);
      return app.Shows(shown.came);
    });
    EXPECT_FALSE(app.Shows(shown.missing));
    for (const char* control : shown.absent) {
      EXPECT_TRUE(app.GetDriver().Find(control).has_value()) << control << " is back";
    }
    Shot(app, std::string(shown.shot) + "-back");
    host::ClosePage(shown.page);
    app.UntilClosed(shown.page);
    host::ClosePage("InviteCodeBG");
    host::ClosePage("Invite");
    host::ClosePage("UserInfo");
    host::ClosePage("SmallMap");
    host::ClosePage("SignInActivity_day");
    host::ClosePage("SignInPage");
  }
}

// The invitation-code page opened again while the service is away shows the code it knows, and no
// tier of its last opening, which could be claimed or reached since: it says that they did not come
// until the service is back.
TEST_P(LumikoServiceAway, TheInvitationCodePageOpenedAgainWhileAwayOffersNoTierOfBefore) {
  App& app = InTheHall();
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("邀请1位好友");
  app.Click("invite_close");
  app.UntilClosed("InviteCode");

  lumiko_.Stop();
  PressAndHearTheNotice(app, "ClickNewInviteCode", "InviteCode");
  app.Until("邀请奖励和邀请的好友暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("邀请1位好友"));
  EXPECT_FALSE(app.GetDriver().Find("invite_award_1").has_value());
  Shot(app, "invite-code-again");

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("邀请1位好友");
  });
  EXPECT_FALSE(app.Shows("邀请奖励和邀请的好友暂时获取不到，请稍后再试"));
}

// The personal centre opened while the service is away says that the pupil's record, her subject
// levels, her titles and her home's figures did not come, instead of an empty name, "经验 0/0",
// noughts and "未开启"; it fetches them by itself once the service is back.
TEST_P(LumikoServiceAway, ThePersonalCentreSaysWhatDidNotComeAndFetchesItOnceTheServiceIsBack) {
  App& app = InTheHall();
  lumiko_.Stop();
  PressAndHearTheNotice(app, "ClickAvatar", "NewUserInfo");
  app.Until("资料暂时获取不到，请稍后再试");
  app.Until("个人信息暂时获取不到，请稍后再试");
  app.Until("家园数据暂时获取不到，请稍后再试");
  for (const char* untrue : {"经验 0/0", "参观 0", "学龄", "财富"}) {
    EXPECT_FALSE(app.Shows(untrue)) << untrue;
  }
  EXPECT_FALSE(app.GetDriver().Find("go_house").has_value()) << "a visit to a home not known";
  Shot(app, "profile");
  app.Click("inner_charater_attr");
  // While the tab loads, its card stands alone, over no line of the tab.
  EXPECT_TRUE(app.Shows("正在加载……"));
  EXPECT_FALSE(app.Shows("学科等级暂时获取不到，请稍后再试"));
  app.Until("学科等级暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("未开启"));
  Shot(app, "profile-levels");
  QuietMeanwhile(app);

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return !app.Shows("学科等级暂时获取不到，请稍后再试");
  });
  app.Until("未开启");
  app.Click("inner_user_detail");
  app.Until("小走");
  app.Until("参观 0");
  EXPECT_TRUE(app.GetDriver().Find("go_house").has_value()) << "the visit is back";
  EXPECT_FALSE(app.Shows("资料暂时获取不到，请稍后再试"));
  EXPECT_FALSE(app.Shows("家园数据暂时获取不到，请稍后再试"));
  Shot(app, "profile-back");

  // The titles that do not come are not an empty list.
  host::ClosePage("NewUserInfo");
  app.UntilClosed("NewUserInfo");
  lumiko_->AddFault({.on = {"GET", "/users/titles"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Until("小走");
  app.Click("change_title");
  app.Until("称号暂时获取不到，请稍后再试");
  Shot(app, "profile-titles");
}

// The personal centre whose record met a fault of the service, which answered, says so and fetches
// it by itself, as it does once a service that was away is back.
TEST_P(LumikoServiceAway, ThePersonalCentreWhoseRecordMetAFaultOfTheServiceFetchesItByItself) {
  App& app = InTheHall();
  lumiko_->AddFault(
      {.on = {"GET", "/users/profile"}, .status = 503, .times = local::Fault::kAlways});
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Until("资料暂时获取不到，请稍后再试");
  Shot(app, "profile-fault");
  const auto told = app.notices.size();
  for (int i = 0; i < 300; ++i) app.Advance(100ms);
  EXPECT_EQ(app.notices.size(), told) << "told again of the failure";

  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("参观 0");
  });
  EXPECT_FALSE(app.Shows("资料暂时获取不到，请稍后再试"));
  EXPECT_EQ(app.notices.size(), told) << "told again of the failure";
  Shot(app, "profile-fault-back");
}

// The rename dialog opened while the service is away does not know whether the next rename is
// paid: it promises no free rename, asks again when the new name is sent, and names the price once
// the service tells it.
TEST_P(LumikoServiceAway, ARenameOpenedWhileTheServiceIsAwayPromisesNoPriceThatItDoesNotKnow) {
  App& app = InTheHall();
  lumiko_->Sql("UPDATE users SET renamed = 1 WHERE mobile = ?", {kMobile});
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  lumiko_.Stop();
  app.Click("edit_name");
  app.UntilPage("EditName");
  app.Type("new_nickname", "小走二");
  app.Click("editname_ok");
  app.Until("暂时无法确认改名费用，请稍后再试");
  EXPECT_FALSE(app.Shows("第一次命名免费")) << "a free rename promised";
  EXPECT_FALSE(app.Shows("首次改名免费")) << "a free rename promised";
  Shot(app, "rename");

  lumiko_.Restart();
  app.Click("editname_ok");
  app.Until("每次更改都需要花费5000澜苔币");
  EXPECT_FALSE(app.Shows("第一次命名免费")) << "a free rename promised";
  EXPECT_TRUE(app.Shows("本次改名需要5000澜苔币"));
  Shot(app, "rename-back");
}

// A day of the sign-in calendar pressed while the service is away is told as not signed and stays
// to sign; pressed once the service is back, it is signed and paid once.
TEST_P(LumikoServiceAway, ADayPressedWhileTheServiceIsAwayStaysToSignAndIsPaidOnceWhenBack) {
  App& app = InTheHall();
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  lumiko_.Stop();
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Until("第1天");
  PressAndHearTheNotice(app, "sign_1");
  app.Advance(1s);
  EXPECT_TRUE(app.GetDriver().Find("sign_1").has_value()) << "the day is still to sign";
  EXPECT_FALSE(app.Shows("已签到1天"));
  EXPECT_FALSE(host::FindPage("EduMallPresent")) << "a present that nobody gave";
  Shot(app, "sign-day");

  lumiko_.Restart();
  app.Click("sign_1");
  app.UntilPage("EduMallPresent");
  app.Until("x50");
  const List wallet = lumiko_->Sql(
      "SELECT amount FROM wallets WHERE currencyId = 1 AND userId = (SELECT id FROM users WHERE "
      "mobile = ?)",
      {kMobile});
  ASSERT_EQ(wallet.size(), 1U);
  EXPECT_EQ(wallet[0]["amount"], Value(50));
}

// A day of the circle or the festival calendar that the service signed where the page did not
// hear of it (an answer lost, a day signed on another device) shows signed, with its coins in the
// HUD, once the service answers; the page offers no second press that the service would refuse.
TEST_P(LumikoServiceAway, ACalendarDayThatThePageDidNotHearOfShowsSignedOnceTheServiceAnswers) {
  App& app = InTheHall();
  const auto served = [&] { return ServedCoins(); };
  struct Case {
    const char* calendar;
    const char* day;
    bool lost;
  };
  for (const Case c : {Case{lumiko::SignInActivity::kDayPage, "sign_1", true},
                       Case{lumiko::SignInActivity::kNewYearPage, "festival_sign_1", false}}) {
    SCOPED_TRACE(c.calendar);
    app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
    Use<lumiko::SignInActivity>().Showpage(std::string(c.calendar));
    const std::string page = fmt::format("SignInActivity_{}", c.calendar);
    app.UntilPage(page);
    app.Until([&] { return app.GetDriver().Find(c.day).has_value(); });
    const auto before = served();
    if (c.lost) {
      lumiko_->AddFault(
          {.on = {"POST", "/circle-sign/sign"}, .kind = local::Fault::Kind::LoseAnswer});
      PressAndHearTheNotice(app, c.day);
    } else {
      lumiko_->Sql(
          "INSERT INTO newYearSigns(userId, day, signedOn) SELECT id, 1, ? FROM users WHERE "
          "mobile = ?",
          {FormatTime("%Y-%m-%d", ToLocalTime(UnixTime())), std::string(kMobile)});
      app.Click(c.day);
      app.Until("今天已经签到过了");
    }
    app.Until([&] {
      app.Advance(1s);
      return app.Shows("已签到1天") && !app.GetDriver().Find(c.day);
    });
    if (c.lost) {
      EXPECT_GT(served(), before);
      app.Until([&] {
        app.Advance(1s);
        return Wallet(1) == served();
      });
    }
    Shot(app, fmt::format("calendar-{}", c.calendar));
    app.Click("close_signin");
    app.UntilClosed(page);
  }
}

// The festival calendar opened while the service is away says that its days did not come, not that
// none was signed, and offers no day; once the service is back it shows them to sign.
TEST_P(LumikoServiceAway, AFestivalCalendarWhoseDaysDidNotComeSaysSoAndShowsThemOnceBack) {
  lumiko_->Sql("UPDATE circleCalendar SET type = 1");
  App& app = InTheHall();
  app.Until([] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(1); });
  lumiko_.Stop();
  PressAndHearTheNotice(app, "ClickNewYearSignin", "SignInActivity_new_year");
  SaysInsteadOf(app, "签到记录暂时获取不到，请稍后再试", "已签到0天", "festival-days");
  QuietMeanwhile(app);

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.GetDriver().Find("festival_sign_1").has_value();
  });
  EXPECT_TRUE(app.Shows("已签到0天"));
  EXPECT_FALSE(app.Shows("签到记录暂时获取不到，请稍后再试"));
}

// What the service refuses is not asked for again and again while its page is open: the festival's
// days refused as the page opens, the circle's calendar refused after a day pressed while the
// service was away, and the invitation campaign's rewards.
TEST_P(LumikoServiceAway, WhatTheServiceRefusesIsNotAskedForOverAndOver) {
  lumiko_->Sql("UPDATE circleCalendar SET type = 1");
  App& app = InTheHall();
  app.Until([] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(1); });
  const auto refuse = [&](const char* path, int status) {
    lumiko_->AddFault({.on = {"GET", path},
                       .status = status,
                       .body = R"({"code":403,"message":"活动未开始","data":null})",
                       .times = local::Fault::kAlways});
  };
  const auto askedOnce = [&](const char* path) {
    app.Until([&] {
      app.Advance(1s);
      return !lumiko_->Requests({"GET", path}).empty();
    });
    // The client's frames run on while the service answers each request at once.
    for (int i = 0; i < 50; ++i) {
      app.Advance(100ms);
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_LE(lumiko_->Requests({"GET", path}).size(), 2U) << path << " asked for over and over";
    lumiko_->ClearFaults();
    lumiko_->ClearRequests();
  };

  refuse("/new-year-activities/sign-in", 200);
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_new_year");
  app.Until("活动未开始");
  askedOnce("/new-year-activities/sign-in");
  app.Click("close_signin");
  app.UntilClosed("SignInActivity_new_year");

  Use<lumiko::SignInActivity>().Showpage(std::string(lumiko::SignInActivity::kDayPage));
  app.UntilPage("SignInActivity_day");
  app.Until([&] { return app.GetDriver().Find("sign_1").has_value(); });
  lumiko_->AddFault({.on = {"POST", "/circle-sign/sign"}, .kind = local::Fault::Kind::LoseAnswer});
  PressAndHearTheNotice(app, "sign_1");
  lumiko_->ClearRequests();
  refuse("/circle-sign/list", 403);
  askedOnce("/circle-sign/list");
  app.Click("close_signin");
  app.UntilClosed("SignInActivity_day");

  refuse("/invite-reward/list", 403);
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("活动未开始");
  askedOnce("/invite-reward/list");
  EXPECT_TRUE(app.Shows("邀请奖励和邀请的好友暂时获取不到，请稍后再试"));
}

// The HUD's sign-in button, whose calendar did not come as the hall opened, appears once the
// service answers.
TEST_P(LumikoServiceAway, TheSignInButtonWhoseCalendarDidNotComeAppearsOnceTheServiceAnswers) {
  lumiko_->AddFault({.on = {"GET", "/circle-sign/list"}, .kind = local::Fault::Kind::Drop});
  App& app = InTheHall();
  app.Until([&] {
    app.Advance(1s);
    return app.GetDriver().Find("ClickNewYearSignin").has_value();
  });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Until("第1天");
}

// The month's sign-in that the service made where the page did not hear of it (an answer lost, a
// day signed on another device) shows the day signed and the HUD its coins, once the service
// answers; a second press signs nothing.
TEST_P(LumikoServiceAway, AMonthSignInThatThePageDidNotHearOfShowsOnceTheServiceAnswers) {
  App& app = InTheHall();
  const auto served = [&] { return ServedCoins(); };
  struct Case {
    const char* name;
    bool lost;
  };
  for (const Case c : {Case{"answer-lost", true}, Case{"signed-elsewhere", false}}) {
    SCOPED_TRACE(c.name);
    lumiko_->Sql("DELETE FROM monthlySigns");
    app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
    app.Click("ClickNewYearSignin");
    app.UntilPage("SignInActivity_day");
    app.Click("open_month");
    app.UntilPage("SignInPage");
    app.Until("本月已签到0天");
    const auto before = served();
    if (c.lost) {
      lumiko_->AddFault({.on = {"POST", "/sign-in"}, .kind = local::Fault::Kind::LoseAnswer});
      PressAndHearTheNotice(app, "sign_today");
    } else {
      lumiko_->Sql(
          "INSERT INTO monthlySigns(userId, signDate) SELECT id, ? FROM users WHERE mobile = ?",
          {FormatTime("%Y-%m-%d", ToLocalTime(UnixTime())), std::string(kMobile)});
      app.Click("sign_today");
      app.Until("这一天已经签到过了");
    }
    app.Until([&] {
      app.Advance(1s);
      return app.Shows("本月已签到1天");
    });
    EXPECT_FALSE(app.GetDriver().Find("sign_today").has_value()) << "today is signed";
    if (c.lost) {
      EXPECT_GT(served(), before);
      app.Until([&] { return Wallet(1) == served(); });
    }
    Shot(app, fmt::format("month-sign-in-{}", c.name));
    app.Click("close_signin");
    app.UntilClosed("SignInPage");
    host::ClosePage("SignInActivity_day");
  }
}

// A missed day pressed while the count of re-sign cards did not come is put to the service, which
// knows the cards, instead of being refused for want of cards the pupil holds.
TEST_P(LumikoServiceAway, AReSignWhoseCardCountDidNotComeIsPutToTheService) {
  App& app = InTheHall();
  OpenTheCalendarWithAReSignCard(app);
  lumiko_->AddFault({.on = {"GET", "/user-props/re-sign-card"}, .kind = local::Fault::Kind::Drop});
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Until("补签卡：-");
  app.Click("resign_1");
  app.Until("补签成功");
  EXPECT_FALSE(app.Shows("补签卡不足"));
  app.Until("补签卡：0");
}

// A re-sign or the full-attendance claim pressed while the service is away tells the one notice of
// a request without an answer, and no empty tip besides.
TEST_P(LumikoServiceAway, AMonthActionWhileTheServiceIsAwayShowsNoEmptyTip) {
  App& app = InTheHall();
  OpenTheCalendarWithAReSignCard(app);
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Until("补签卡：1");
  lumiko_.Stop();
  for (const char* press : {"resign_1", "claim_award"}) {
    SCOPED_TRACE(press);
    PressAndHearTheNotice(app, press);
    EXPECT_FALSE(host::FindPage("Tips")) << "an empty tip";
  }
  Shot(app, "month-actions-away");
}

// The older personal centre opened while the service is away says that the pupil's record, her
// subject levels and her backpack did not come, instead of a wallet of noughts, an empty join date,
// every subject at its first level and an empty backpack, and offers no prop to use; it fetches
// them by itself once the service is back.
TEST_P(LumikoServiceAway,
       TheOlderPersonalCentreSaysWhatDidNotComeAndFetchesItOnceTheServiceIsBack) {
  App& app = InTheHall();
  lumiko_.Stop();
  const auto before = Told(app);
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage");
  app.UntilPage("UserInfo");
  app.Until([&] { return Told(app) > before; });
  app.Until("资料暂时获取不到，请稍后再试");
  app.Until("学科等级暂时获取不到，请稍后再试");
  app.Until("背包暂时获取不到，请稍后再试");
  for (const char* untrue :
       {"加入时间：", "学习天数：", "等级：Lv.", "澜苔券", "编程", "背包里还没有道具", "all"}) {
    EXPECT_FALSE(app.Shows(untrue)) << untrue;
  }
  for (const char* control : {"use_item", "category_1"}) {
    EXPECT_FALSE(app.GetDriver().Find(control).has_value()) << control;
  }
  EXPECT_TRUE(app.GetDriver().Find("change_title").has_value()) << "the titles come on their own";
  Shot(app, "older-profile");

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("背包里还没有道具") && app.Shows("学习天数：") && app.Shows("编程");
  });
  EXPECT_TRUE(app.Shows("小走"));
  EXPECT_TRUE(app.Shows("澜苔券"));
  EXPECT_FALSE(app.GetDriver().Find("use_item").has_value()) << "nothing in the backpack to use";
  for (const char* missing : {"资料暂时获取不到，请稍后再试", "学科等级暂时获取不到，请稍后再试",
                              "背包暂时获取不到，请稍后再试"}) {
    EXPECT_FALSE(app.Shows(missing)) << missing;
  }
  Shot(app, "older-profile-back");
  app.Click("userinfo_close");
  app.UntilClosed("UserInfo");
}

// The older friend window opened while the service is away says that the friends and the
// blocked users did not come, not that there are none; once the service is back each tab lists
// them.
TEST_P(LumikoServiceAway, TheOlderFriendListsThatDidNotComeAreNotShownAsEmpty) {
  App& app = InTheHall();
  lumiko_.Stop();
  struct Case {
    const char* open;
    const char* page;
    const char* missing;
    const char* untrue;
  };
  for (const Case& c : {Case{"/open zem://friends?page=1", "FriendUIMyFriend",
                             "好友暂时获取不到，请稍后再试", "还没有好友"},
                        Case{"/open zem://friends?page=3", "FriendUIBlackList",
                             "黑名单暂时获取不到，请稍后再试", "黑名单是空的"}}) {
    SCOPED_TRACE(c.page);
    const auto before = Told(app);
    app.Command(c.open);
    app.UntilPage(c.page);
    app.Until([&] { return Told(app) > before; });
    app.Until(c.missing);
    EXPECT_FALSE(app.Shows(c.untrue));
    Shot(app, fmt::format("older-friends-{}", c.page));
  }

  lumiko_.Restart();
  for (const Case& c :
       {Case{"friendui_tab_1", "FriendUIMyFriend", "好友暂时获取不到，请稍后再试", "还没有好友"},
        Case{"friendui_tab_3", "FriendUIBlackList", "黑名单暂时获取不到，请稍后再试",
             "黑名单是空的"}}) {
    SCOPED_TRACE(c.page);
    app.Click(c.open);
    app.UntilPage(c.page);
    app.Until(c.untrue);
    EXPECT_FALSE(app.Shows(c.missing));
  }
}

// A prop of the older centre's backpack is said to be used only once the service has used it: a
// use that found no service, or that the service refused, leaves the count and says so.
TEST_P(LumikoServiceAway, APropIsSaidToBeUsedOnlyOnceTheServiceHasUsedIt) {
  App& app = InTheHall();
  lumiko_->Sql(
      "INSERT INTO userProps(userId, propId, num) SELECT id, 3, 2 FROM users WHERE mobile = ?",
      {kMobile});
  const auto held = [&] {
    return lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"];
  };
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage");
  app.UntilPage("UserInfo");
  app.Until("补签卡");
  app.Until("x2");
  const auto use = [&] {
    app.Click("item_1");
    app.Click("use_item");
    app.UntilPage("BackpackConfirm");
    app.Click("confirm_use");
    app.UntilClosed("BackpackConfirm");
  };

  struct Case {
    const char* name;
    std::function<void()> before;
    std::string told;
  };
  for (const Case& c : {Case{"away", [&] { lumiko_.Stop(); }, lumiko::api::kUnreachableNotice},
                        Case{"refused",
                             [&] {
                               lumiko_.Restart();
                               lumiko_->Sql("UPDATE userProps SET num = 0 WHERE propId = 3");
                             },
                             "道具数量不足"}}) {
    SCOPED_TRACE(c.name);
    c.before();
    const auto told = app.notices.size();
    use();
    app.Until([&] { return app.notices.size() > told; });
    app.Advance(2s);
    EXPECT_FALSE(host::FindPage("BackpackFinish")) << "a use that did not happen is said done";
    EXPECT_THAT(
        std::vector(app.notices.begin() + static_cast<std::ptrdiff_t>(told), app.notices.end()),
        testing::Contains(c.told));
    // Away, the count stays as it was; a use without an answer has the list asked for again
    // once the service answers, which the refusal is, so after it the list is the service's.
    if (c.name == std::string_view("away")) {
      EXPECT_TRUE(app.Shows("x2"));
    }
    Shot(app, fmt::format("older-prop-{}", c.name));
    EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  }

  lumiko_->Sql("UPDATE userProps SET num = 2 WHERE propId = 3");
  host::ClosePage("UserInfo");
  app.UntilClosed("UserInfo");
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage");
  app.UntilPage("UserInfo");
  app.Until("x2");
  use();
  app.UntilPage("BackpackFinish");
  app.Until("已使用【补签卡】");
  EXPECT_EQ(held(), Value(1));
  app.Click("finish_ok");
  app.UntilClosed("BackpackFinish");
  app.Until("x1");
}

// A figure worn in the older avatar chooser while the service is away is worn at once and kept:
// the service has it once it is back.
TEST_P(LumikoServiceAway, AFigureWornWhileTheServiceIsAwayIsKeptOnceItIsBack) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  Shot(app, "avatar-worn");

  lumiko_.Restart();
  EXPECT_FALSE(Stored(kBlueWave)) << "taken while the service was away";
  app.Until([&] {
    app.Advance(1s);
    return Stored(kBlueWave);
  });
}

// The pupil wears another figure on her other device while this one still waits to send the
// figure worn here while away: the later one stays, and this device takes it as hers.
TEST_P(LumikoServiceAway, AFigureWornElsewhereSinceStaysOverOneWaitingHere) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  constexpr char kElsewhere[] = "character/CC/02human/paperman/girl01.x";
  lumiko_.Ask("PUT", "/users/profile",
              Record{{"ext_data", Record{{"player_info", Record{{"asset", kElsewhere}}}}}}, token_);

  app.Until([&] {
    app.Advance(1s);
    return lumiko::WornAsset() != kBlueWave || !Stored(kElsewhere);
  });
  EXPECT_TRUE(Stored(kElsewhere)) << "the older figure was sent over the later one";
  EXPECT_EQ(lumiko::WornAsset(), kElsewhere);
  EXPECT_EQ(host::PlayerController::GetMainAssetPath(), kElsewhere);
}

// Another pupil signs in on this device before the figure worn here while away is sent: it goes
// to the one who wore it, under her account, and the other is left as he was.
TEST_P(LumikoServiceAway, AFigureWornWhileAwayGoesToTheWearerWhenAnotherSignsInMeanwhile) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  constexpr char kOther[] = "13900005102";
  SignInBySession(app, lumiko_, kOther, kPassword, "小别");
  const auto storedFor = [&](const char* mobile) {
    const List rows = lumiko_->Sql("SELECT extData FROM users WHERE mobile = ?", {mobile});
    return !rows.empty() && rows[0]["extData"].TextOr().find(kBlueWave) != std::string::npos;
  };
  app.Until([&] {
    app.Advance(1s);
    return storedFor(kMobile) || storedFor(kOther);
  });
  EXPECT_TRUE(storedFor(kMobile)) << "the wearer lost her figure";
  EXPECT_FALSE(storedFor(kOther)) << "sent under the account signed in now";
  EXPECT_NE(lumiko::WornAsset(), kBlueWave);
}

// A brother wears a figure on this device before his sister's, worn while the service was away,
// has been sent: each goes to the one who wore it, and once each is taken nothing more is sent.
TEST_P(LumikoServiceAway, TwoFiguresWaitingForTheServiceOnOneDeviceGoEachToItsWearer) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  FiguresFindNoService();
  constexpr char kBrother[] = "13900005103";
  SignInBySession(app, lumiko_, kBrother, kPassword, "小弟");
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
  WearInTheOlderChooser(app, "skin_1", "新年红", {}, "网络开小差了，【新年红】会在网络恢复后保存");
  constexpr char kHis[] = "character/CC/02human/paperman/boy01.x";

  lumiko_->ClearFaults();
  // The clock runs on while the answers cross their sockets, which a loaded machine brings late.
  app.Until([&] {
    app.Advance(1s);
    return Stored(kBlueWave) && Stored(kHis, kBrother);
  });
  EXPECT_TRUE(Stored(kBlueWave)) << "the sister's figure was dropped";
  EXPECT_TRUE(Stored(kHis, kBrother));
  EXPECT_FALSE(Stored(kBlueWave, kBrother));
  EXPECT_EQ(lumiko::WornAsset(), kHis);
  lumiko_->ClearRequests();
  for (int second = 0; second < 70; ++second) app.Advance(1s);
  EXPECT_TRUE(lumiko_->Requests({.method = "PUT", .target = "/users/profile"}).empty())
      << "sent again after it was taken";
}

// The pupil signs in again before the figure that she wore while the service was away has been
// sent: once it is, she wears it here too, not the one that her sign-in brought.
TEST_P(LumikoServiceAway, AFigureSentAfterTheWearerSignedInAgainIsTheOneSheWears) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  app.Click("setting_close");
  app.UntilClosed("UserSetting");
  lumiko_.Restart();
  FiguresFindNoService();
  EXPECT_TRUE(LogIn(app, kMobile, kPassword));
  for (const char* page : {"MainLogin", "LoginBGPage"}) {
    if (const auto shown = host::FindPage(page)) shown->CloseWindow();
  }
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });

  lumiko_->ClearFaults();
  for (int second = 0; second < 40 && !Stored(kBlueWave); ++second) app.Advance(1s);
  EXPECT_TRUE(Stored(kBlueWave)) << "the figure she wore was dropped";
  app.Until([] { return lumiko::WornAsset() == kBlueWave; });
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Until("蓝色浪潮");
  Shot(app, "worn-after-sign-in");
}

// The older chooser's figures are the pupil's to wear, the one that the skins shop gives as a
// reward too, and a figure is said to be worn once the service has taken it: one that it refuses
// is taken off again, with its reason told.
TEST_P(LumikoServiceAway, AFigureIsSaidToBeWornOnlyOnceTheServiceHasTakenIt) {
  App& app = InTheHall();
  constexpr char kBlueAlternative[] = "character/CC/02human/paperman/boy03.x";
  WearInTheOlderChooser(app, "skin_3", "蓝色非主流");
  for (int second = 0; second < 3 && !Stored(kBlueAlternative); ++second) app.Advance(1s);
  EXPECT_TRUE(Stored(kBlueAlternative)) << "the service refused a figure of the chooser";
  // The first change's notice has gone.
  for (int second = 0; second < 4; ++second) app.Advance(1s);

  lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                     .status = 403,
                     .body = R"({"code":403,"message":"还没有拥有这个皮肤","data":null})"});
  app.Click("change_avatar");
  app.UntilPage("SkinPageV1.ShowPage");
  app.Until("蓝色浪潮");
  app.Click("skin_2");
  app.Click("ok");
  app.Until("还没有拥有这个皮肤");
  app.UntilClosed("SkinPageV1.ShowPage");
  app.Until("形象：蓝色非主流");
  Shot(app, "avatar-refused");
  for (int second = 0; second < 3; ++second) app.Advance(1s);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("【蓝色浪潮】更换成功")), 0)
      << "a refused figure was said to be worn";
  EXPECT_EQ(lumiko::WornAsset(), kBlueAlternative);
  EXPECT_EQ(host::PlayerController::GetMainAssetPath(), kBlueAlternative);
  EXPECT_TRUE(Stored(kBlueAlternative));
}

// A figure worn while the service was away that the service refuses once it is back is taken off
// again: the pupil wears what the service holds, and is told why.
TEST_P(LumikoServiceAway, AFigureWornWhileAwayThatTheServiceRefusesIsTakenOffAgain) {
  App& app = InTheHall();
  constexpr char kBefore[] = "character/CC/02human/paperman/boy03.x";
  WearInTheOlderChooser(app, "skin_3", "蓝色非主流");
  app.Until([&] { return Stored(kBefore); });
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                     .status = 403,
                     .body = R"({"code":403,"message":"还没有拥有这个皮肤","data":null})"});
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("还没有拥有这个皮肤");
  });
  Shot(app, "avatar-refused-later");
  EXPECT_EQ(lumiko::WornAsset(), kBefore);
  EXPECT_EQ(host::PlayerController::GetMainAssetPath(), kBefore);
  app.Until("形象：蓝色非主流");
  EXPECT_FALSE(Stored(kBlueWave));
}

// A figure worn while the service was away meets a fault of the service when it is sent again:
// it keeps waiting, and a later try brings it.
TEST_P(LumikoServiceAway, AFigureWaitingForTheServiceOutlastsAFaultOfIt) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .status = 500, .times = 2});
  // Tries 30 s apart: the third one is taken.
  for (int second = 0; second < 160 && !Stored(kBlueWave); ++second) app.Advance(1s);
  EXPECT_TRUE(Stored(kBlueWave)) << "dropped at the service's fault";
}

// The client is closed while the figure worn there waits for the service: at its next run, once
// the pupil is signed in and the service answers, the service has it.
TEST_P(LumikoServiceAway, AFigureWaitingWhenTheClientClosesIsSentAtItsNextRun) {
  App& app = InTheHall();
  WearBlueWaveWhileAway(app, lumiko_);
  lumiko_.Restart();
  FiguresFindNoService();
  for (int second = 0; second < 3; ++second) app.Advance(1s);
  RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
  // She wears it meanwhile, as she did when she closed the client.
  app.Until([] { return host::PlayerController::GetMainAssetPath() == kBlueWave; });
  EXPECT_EQ(lumiko::WornAsset(), kBlueWave);
  Shot(app, "worn-at-next-run");
  lumiko_->ClearFaults();
  for (int second = 0; second < 40 && !Stored(kBlueWave); ++second) app.Advance(1s);
  EXPECT_TRUE(Stored(kBlueWave)) << "the figure was lost with the client";
  // The service has it before its answer reaches the client.
  app.Until([] { return lumiko::WornAsset() == kBlueWave; });
}

// The small map's teleport taken while the service is away tells the pupil that it did not go and
// leaves her where she stands, with the map to try again.
TEST_P(LumikoServiceAway, TheMapsTeleportSaysItDidNotGoWhileTheServiceIsAway) {
  App& app = InTheHall();
  lumiko_.Stop();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("area_compete");
  app.UntilPage("ToWhere");
  app.Until("是否前往【竞技区】？");
  Shot(app, "teleport");
  PressAndHearTheNotice(app, "to_where_go");
  for (int second = 0; second < 5; ++second) app.Advance(1s);
  EXPECT_NE(host::FindPage("SmallMap"), nullptr) << "the map to try again";
  EXPECT_EQ(host::FindPage("ToWhere"), nullptr);
  Shot(app, "teleport-failed");
}

// The password changed while the service is away is not said to be changed: the pupil is told that
// it failed, and what she typed stays for another try that succeeds once the service is back.
TEST_P(LumikoServiceAway, ThePasswordChangedWhileTheServiceIsAwayIsNotSaidToBeChanged) {
  App& app = InTheHall();
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("setpassword");
  app.UntilPage("PasswordMode");
  app.Click("by_old");
  app.UntilPage("PasswordSettingPage");
  app.Type("password_old", kPassword);
  app.Type("password", "away-52x");
  app.Type("password_confirm", "away-52x");
  lumiko_.Stop();
  const auto said = [&app](const char* notice) {
    return std::ranges::count(app.notices, std::string(notice));
  };
  app.Click("update_password");
  app.Until([&] {
    app.Advance(1s);
    return said("设置失败") > 0;
  });
  EXPECT_NE(host::FindPage("PasswordSettingPage"), nullptr) << "to try again";
  EXPECT_EQ(said("设置成功"), 0);
  Shot(app, "password");
  lumiko_.Restart();
  app.Click("update_password");
  app.UntilClosed("PasswordSettingPage");
  EXPECT_EQ(said("设置成功"), 1);
}

// A mail box whose list did not come at sign-in says so, instead of "0 mails" and an empty box,
// and shows the mails once the service answers again.
TEST_P(LumikoServiceAway, AMailBoxWhoseListDidNotComeSaysSoAndFillsOnceTheServiceIsBack) {
  lumiko_->AddFault(
      {.on = {"GET", "/mails"}, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  App& app = InTheHall();
  lumiko_->Sql(
      "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
      "SELECT id, '新年快乐', '新年快乐！', '2026-12-26 08:00:00', 0, 2, '[]' FROM users "
      "WHERE mobile = ?",
      {kMobile});
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEmail");
  app.UntilPage("Mail");
  app.Until("邮件暂时获取不到，请稍后再试");
  for (const char* untrue : {"当前有0封待处理的邮件", "暂无邮件"}) {
    EXPECT_FALSE(app.Shows(untrue)) << untrue;
  }
  EXPECT_EQ(TimesShown(app, "邮件暂时获取不到，请稍后再试"), 1) << "said once";
  // Deleting the read ones and claiming all act on the service's mails, which she has not seen.
  for (const char* control : {"delete_all", "receive_all"}) {
    EXPECT_FALSE(app.GetDriver().Find(control).has_value()) << control;
  }
  Shot(app, "mail");
  QuietMeanwhile(app);

  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("当前有1封待处理的邮件");
  });
  EXPECT_TRUE(app.Shows("新年快乐"));
  EXPECT_FALSE(app.Shows("邮件暂时获取不到，请稍后再试"));
  for (const char* control : {"delete_all", "receive_all"}) {
    EXPECT_TRUE(app.GetDriver().Find(control).has_value()) << control << " is back";
  }
  // A mail without a reward has nothing to claim, and its 领取 does not look as if it had.
  const std::optional<gui::Control> claim = ShownControl(app, "receive_one");
  ASSERT_TRUE(claim.has_value());
  EXPECT_FALSE(claim->enabled);
  const gui::Color drawn = DrawnAtItsMiddle(app, *claim);
  for (const std::uint32_t live : {0x2fb344U, 0x37c94fU}) {
    EXPECT_NE(drawn, gui::Color::Rgb(live)) << "drawn as a live button";
  }
  Shot(app, "mail-back");
}

// A feedback goes once, and the page says what became of it: a second press while the first is
// on its way sends nothing, and one whose answer was lost, which the service kept all the same,
// waits and goes again once the service answers, and is kept once.
TEST_P(LumikoServiceAway, AFeedbackIsSentOnceWhileItIsOnItsWayAndAfterItsAnswerWasLost) {
  App& app = InTheHall();
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  const auto press = [&] { host::FindPage("SubmitFeedback")->Invoke("feedback_send"); };
  const auto sent = [&] { return lumiko_->Requests({"POST", "/feedback"}).size(); };
  const auto kept = [&] { return lumiko_->Sql("SELECT id FROM feedbacks").size(); };

  // On its way.
  lumiko_->AddFault({.on = {"POST", "/feedback"}, .kind = local::Fault::Kind::Hold});
  app.Type("feedback_content", "地图上的字有点小");
  press();
  app.Until("正在提交...");
  // The first has reached the service, which holds it, before the second press.
  app.Until([&] { return sent() == 1U; });
  press();
  app.Advance(1s);
  EXPECT_EQ(sent(), 1U);
  lumiko_->ReleaseHeld();
  app.Until("提交成功，感谢您的反馈");
  EXPECT_EQ(kept(), 1U);
  EXPECT_EQ(host::FindPage("SubmitFeedback")->GetText("feedback_content"), "");

  // Its answer lost.
  app.Advance(4s);
  lumiko_->AddFault({.on = {"POST", "/feedback"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Type("feedback_content", "希望多一些编程课");
  press();
  app.Until("网络开小差了，反馈会在网络恢复后自动提交");
  app.Until("网络恢复后会自动提交这条反馈");
  app.Advance(500ms);
  EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U) << "one press, one notice";
  Shot(app, "feedback-waiting");
  const std::size_t before = sent();
  press();
  app.Advance(1s);
  EXPECT_EQ(sent(), before) << "sent again by a press while it waits";
  EXPECT_EQ(kept(), 2U);
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("提交成功，感谢您的反馈");
  });
  EXPECT_EQ(kept(), 2U) << "the feedback whose answer was lost was kept twice";
  EXPECT_FALSE(app.Shows("网络恢复后会自动提交这条反馈"));
  EXPECT_EQ(host::FindPage("SubmitFeedback")->GetText("feedback_content"), "");
  Shot(app, "feedback-sent");
}

// A brother signs in on this device while his sister's feedback waits for the service: the page
// says nothing of hers to him, his own goes behind hers, each is kept once under its writer, and
// he is told only of his own.
TEST_P(LumikoServiceAway, AFeedbackWaitingForTheServiceIsItsWritersWhenAnotherSignsIn) {
  App& app = InTheHall();
  LoseEveryFeedback();
  WriteAFeedbackThatWaits(app, "地图上的字有点小");
  CloseTheFeedbackPage(app);

  constexpr char kBrother[] = "13900005104";
  SignInBySession(app, lumiko_, kBrother, kPassword, "小弟");
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  app.Advance(200ms);
  Shot(app, "feedback-brother-page");
  bool speaksOfHers = false;
  for (int step = 0; step < 20 && !speaksOfHers; ++step) {
    app.Advance(100ms);
    speaksOfHers = app.Shows("网络恢复后会自动提交这条反馈") || app.Shows("正在提交...");
  }
  EXPECT_FALSE(speaksOfHers) << "his page speaks of her feedback";
  CloseTheFeedbackPage(app);
  app.notices.clear();
  WriteAFeedbackThatWaits(app, "希望多一些编程课");

  lumiko_->ClearFaults();
  const auto keptFor = [&](const char* mobile) {
    return lumiko_->Sql(
        "SELECT f.content FROM feedbacks f JOIN users u ON u.id = f.userId WHERE u.mobile = ?",
        {mobile});
  };
  for (int second = 0; second < 40 && (keptFor(kMobile).empty() || keptFor(kBrother).empty());
       ++second) {
    app.Advance(1s);
  }
  // The service has kept both; its answer to his crosses its socket before he is told.
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈"));
  };
  app.Until([&] {
    app.Advance(200ms);
    return told() > 0;
  });
  app.Advance(1s);
  const List hers = keptFor(kMobile), his = keptFor(kBrother);
  ASSERT_EQ(hers.size(), 1U);
  EXPECT_EQ(hers[0]["content"].TextOr(), "地图上的字有点小");
  ASSERT_EQ(his.size(), 1U) << "his feedback was dropped";
  EXPECT_EQ(his[0]["content"].TextOr(), "希望多一些编程课");
  EXPECT_EQ(told(), 1) << "told of her feedback as well as his";
  EXPECT_FALSE(app.Shows("网络恢复后会自动提交这条反馈"));
  Shot(app, "feedback-brother-sent");
}

// The pupil signs in again while her feedback waits for the service: it is still hers, and she
// is told once it is kept.
TEST_P(LumikoServiceAway, AFeedbackWaitingForTheServiceStaysHersWhenSheSignsInAgain) {
  App& app = InTheHall();
  LoseEveryFeedback();
  WriteAFeedbackThatWaits(app, "地图上的字有点小");
  CloseTheFeedbackPage(app);

  ASSERT_TRUE(LogIn(app, kMobile, kPassword));
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  app.Until("网络恢复后会自动提交这条反馈");
  app.notices.clear();
  lumiko_->ClearFaults();
  // Kept by the service, and told once its answer has crossed the socket.
  app.Until([&] {
    app.Advance(1s);
    return !lumiko_->Sql("SELECT id FROM feedbacks").empty() &&
           std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈")) > 0;
  });
  app.Advance(1s);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈")), 1)
      << "told more than once that her feedback was kept";
}

// The pupil closes the client while her feedback waits for the service: the page promised to send
// it, so the next run does, once she has signed in, and tells her; it is kept once.
TEST_P(LumikoServiceAway, AFeedbackWaitingForTheServiceOutlastsAClosedClient) {
  App& app = InTheHall();
  LoseEveryFeedback();
  WriteAFeedbackThatWaits(app, "地图上的字有点小");
  app.Stop();
  lumiko_->ClearFaults();
  RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  app.Until([&] {
    app.Advance(1s);
    return std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈")) > 0;
  });
  const List kept = lumiko_->Sql("SELECT content FROM feedbacks");
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0]["content"].TextOr(), "地图上的字有点小");
  EXPECT_FALSE(app.Shows("网络恢复后会自动提交这条反馈"));

  // Sent, it goes no more at the next run.
  RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
  app.Advance(35s);
  EXPECT_EQ(lumiko_->Requests({"POST", "/feedback"}).size(), 2U) << "the lost one and its resend";
}

// The pupil writes while the service is away and closes the client; the next run finds the service
// still away, and her brother signs in on the same device once it is back: her feedback goes
// neither under him nor to him, and goes once under her when she changes back to her account.
TEST_P(LumikoServiceAway, AFeedbackLeftByAClosedClientWaitsForItsWriterAcrossAnotherAccount) {
  App& app = InTheHall();
  lumiko_.Stop();
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  app.Type("feedback_content", "地图上的字有点小");
  host::FindPage("SubmitFeedback")->Invoke("feedback_send");
  app.Until("网络恢复后会自动提交这条反馈");
  app.Stop();

  constexpr char kBrother[] = "13900005105";
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  // Its sign-in by the remembered token finds no service either.
  app.Advance(20s);
  app.UntilPage("MainLogin");
  lumiko_.Restart();
  lumiko_.SignUp(kBrother, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小弟' WHERE mobile = ?", {kBrother});
  // The agreement stays ticked on this machine.
  app.Click("password_page");
  app.UntilPage("MainLogin");
  app.Type("account", kBrother);
  app.Type("password", kPassword);
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  app.Advance(35s);
  EXPECT_TRUE(lumiko_->Requests({"POST", "/feedback"}).empty()) << "sent while he is signed in";
  app.Click("ClickFeedback");
  app.UntilPage("SubmitFeedback");
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("网络恢复后会自动提交这条反馈"));
  Shot(app, "feedback-other-account-next-run");
  CloseTheFeedbackPage(app);

  app.notices.clear();
  ChangeAccountTo(app, kMobile, kPassword);
  app.Until([&] {
    app.Advance(1s);
    return std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈")) > 0;
  });
  app.Advance(35s);
  const List kept =
      lumiko_->Sql("SELECT f.content, u.mobile FROM feedbacks f JOIN users u ON u.id = f.userId");
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0]["mobile"].TextOr(), kMobile);
  EXPECT_EQ(lumiko_->Requests({"POST", "/feedback"}).size(), 1U);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("提交成功，感谢您的反馈")), 1);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoServiceAway, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
