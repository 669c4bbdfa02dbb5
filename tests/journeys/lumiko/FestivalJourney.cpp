#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/code/CodeAPI.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The festival's entry form in the own home, kept by the service across a restart, and the
// boards that a world program opens with its own actions.

namespace tovimar::test {
namespace {

using testing::Contains;

constexpr char kPassword[] = "festival-22c";

/// A province, a city and two districts, as the schoolyard keeps the tree.
Value AreaTree() {
  const auto area = [](std::int64_t code, std::string name, List children = {}) {
    return Value(
        Record{{"code", code}, {"name", std::move(name)}, {"children", std::move(children)}});
  };
  return List{area(440000, "广东省",
                   {area(440100, "广州市", {area(440103, "荔湾区"), area(440106, "天河区")})})};
}

class LumikoFestival : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  void SignIn(App& app, const char* mobile) { ASSERT_TRUE(LogIn(app, mobile, kPassword)); }

  /// A pupil in her own home opens the festival's course page, and then its form, once the
  /// service has stopped.
  App& AtTheFormWhileTheServiceIsAway(const char* mobile) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(mobile, kPassword);
    SignIn(app, mobile);
    EnterOwnHome(app);
    host::ApplyFilters("Mod.Lumiko.HUD.ClickActivity1");
    app.UntilPage("SpringFestivalCourse");
    lumiko_.Stop();
    app.Click("course_signup");
    app.UntilPage("SpringFestival");
    return app;
  }

  static void EnterOwnHome(App& app) {
    ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
    app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  }

  /// Starts the service again under an open page that said that `listed` did not come: the page
  /// asks for it once while a slow answer is on its way, shows it by itself, and the child hears
  /// nothing more of the failure.
  void ListedOnceBackWithoutAWord(App& app, std::string_view listed, std::string_view asked) {
    const std::vector<std::string> told = app.notices;
    lumiko_.Restart();
    AskedOnceWhileTheAnswerIsSlow(app, lumiko_, asked);
    app.Until([&] {
      app.Advance(1s);
      return app.Shows(listed);
    });
    EXPECT_EQ(app.notices, told) << "told again of the failure";
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoFestival, TheEntryFormRefusesThenSubmitsUploadsTheHomeAndReadsBackAfterARestart) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002220", kPassword);
  SignIn(app, "13900002220");
  Use<host::LocalData>().SaveLocalData("Schoolyard.areaskey", AreaTree());
  EnterOwnHome(app);

  host::ApplyFilters("Mod.Lumiko.HUD.ClickActivity1");
  app.UntilPage("SpringFestivalCourse");
  app.Until("新春作品展");
  Shot(app, "festival-course");
  app.Click("course_billboard");
  app.UntilPage("ResearchersBoard4");
  Shot(app, "festival-course-billboard");
  app.Click("board_close");
  app.UntilClosed("ResearchersBoard4");
  ASSERT_TRUE(host::FindPage("SpringFestivalCourse"));
  app.Click("course_signup");
  app.UntilPage("SpringFestival");
  Shot(app, "festival-form");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  // A program of the home opens the form again, to hear of the home saved after the entry.
  Value saved;
  Use<host::CodeAPI>().Functions()["SpringFestival"]["ShowPage"].Call(
      {Record{{"description", "春节的家园"}}, MakeFunction([&](Args given) { saved = given[0]; })});
  app.UntilPage("SpringFestival");

  app.Type("name", "李小明");
  app.Type("tel", "1290000000");
  app.Type("title", "春节的家");
  app.Type("declaration", "我要得第一");
  app.Type("originality", "用灯笼和烟花装饰家园");
  app.Click("festival_grade");
  app.UntilPage("ChooseGrade");
  Shot(app, "festival-grade");
  app.Click("grade_3");
  app.Until("三年级");
  app.Click("festival_address");
  app.UntilPage("ChooseAdress");
  app.Click("province_440000");
  app.Click("city_440100");
  Shot(app, "festival-address");
  app.Click("area_440106");
  app.Until("广东省广州市天河区");
  // What was typed before the choosers is still there.
  app.Until("用灯笼和烟花装饰家园");

  app.Click("festival_submit");
  app.UntilPage("Tips");
  app.Until("请输入正确手机号");
  Shot(app, "festival-tip");
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM festivalEntries").empty());

  app.Type("tel", "13912345678");
  app.Click("festival_submit");
  app.UntilPage("SpringFestivalSuccess");
  Shot(app, "festival-success");
  app.Until([&] { return !lumiko_->Sql("SELECT * FROM festivalEntries").empty(); });
  app.Until([&] { return !lumiko_->Requests({"POST", "/house/mime2"}).empty(); });
  app.Until([&] { return saved["id"].ToInteger().has_value(); });
  EXPECT_EQ(saved["description"], Value("春节的家园"));
  app.Click("success_close");
  app.Click("festival_close");

  app.Restart();
  EXPECT_EQ(Use<gui::Screen>().GetSize(), (gui::Size{GetParam().width, GetParam().height}));
  SignIn(app, "13900002220");
  host::ApplyFilters("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage");
  app.UntilPage("SpringFestival");
  app.Until("广东省广州市天河区");
  app.Until("用灯笼和烟花装饰家园");
  app.Until("三年级");
  auto& form = Use<lumiko::SpringFestival>();
  EXPECT_EQ(form.tel, "13912345678");
  Shot(app, "festival-reopened");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  // The saved idea text goes out again with the next submission, not the page's empty field.
  app.Click("festival_submit");
  app.UntilPage("SpringFestivalSuccess");
  app.Until([&] {
    const auto rows = lumiko_->Sql("SELECT description FROM festivalEntries");
    return !rows.empty() && rows[0]["description"] == Value("用灯笼和烟花装饰家园") &&
           lumiko_->Requests({"POST", "/new-year-retained-logs"}).size() == 2;
  });
}

// The form opened first while the service is away has no places to choose from; opened again once
// the service is back, it fetches them.
TEST_P(LumikoFestival, TheFormsPlacesThatDidNotComeAreFetchedWhenItOpensAgain) {
  App& app = AtTheFormWhileTheServiceIsAway("13900002221");
  app.Advance(1s);
  host::ClosePage("SpringFestival");
  app.UntilClosed("SpringFestival");

  lumiko_.Restart();
  app.Click("course_signup");
  app.UntilPage("SpringFestival");
  app.Click("festival_address");
  app.UntilPage("ChooseAdress");
  app.Until("北京市");
  Shot(app, "festival-address-back");
}

// The form's choosers, opened while the service is away, say that their grades or places did not
// come instead of showing none; left open, they list them once the service is back.
TEST_P(LumikoFestival, TheFormsChoosersSayWhatDidNotComeAndListItOnceTheServiceIsBack) {
  App& app = AtTheFormWhileTheServiceIsAway("13900002222");
  struct Chooser {
    const char* button;
    const char* page;
    const char* close;
    const char* missing;
    const char* listed;
    const char* asked;
  };
  const Chooser choosers[] = {{"festival_grade", "ChooseGrade", "grade_close",
                               "年级暂时获取不到，请稍后再试", "三年级", "retainedUserGrades"},
                              {"festival_address", "ChooseAdress", "address_close",
                               "地区暂时获取不到，请稍后再试", "北京市", "/areas"}};
  for (const Chooser& c : choosers) {
    SCOPED_TRACE(c.page);
    const std::size_t before = app.notices.size();
    app.Click(c.button);
    app.UntilPage(c.page);
    app.Until(c.missing);
    app.Until([&] { return app.notices.size() > before; });
    EXPECT_FALSE(app.Shows("暂无地区数据"));
    Shot(app, fmt::format("festival-{}-away", c.page));
    // Left open, the chooser lists them once the service is back.
    ListedOnceBackWithoutAWord(app, c.listed, c.asked);
    EXPECT_FALSE(app.Shows(c.missing));
    Shot(app, fmt::format("festival-{}-back", c.page));
    app.Click(c.close);
    app.UntilClosed(c.page);
    lumiko_.Stop();
  }
}

// A submission that finds the service away, or whose answer is lost, tells the child, keeps the
// form as typed and saves no home; pressed again once the service answers, the entry is made once
// and the home is saved.
TEST_P(LumikoFestival, ASubmissionThatFailsKeepsTheFormAndGoesInOnceWhenPressedAgain) {
  enum class Road { kAwayAtThePress, kAnswerLost, kStoppedBeforeTheAnswer };
  struct Case {
    const char* mobile;
    Road road;
  };
  const Case cases[] = {{"13900002223", Road::kAwayAtThePress},
                        {"13900002224", Road::kAnswerLost},
                        {"13900002225", Road::kStoppedBeforeTheAnswer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mobile);
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(c.mobile, kPassword);
    SignIn(app, c.mobile);
    Use<host::LocalData>().SaveLocalData("Schoolyard.areaskey", AreaTree());
    EnterOwnHome(app);
    host::ApplyFilters("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage");
    app.UntilPage("SpringFestival");
    app.Type("name", "王小红");
    app.Type("tel", "13912345679");
    app.Type("title", "新春家园");
    app.Type("declaration", "一起过年");
    app.Type("originality", "红灯笼挂满家园");
    app.Click("festival_address");
    app.UntilPage("ChooseAdress");
    app.Click("province_440000");
    app.Click("city_440100");
    app.Click("area_440103");
    app.Until("广东省广州市荔湾区");

    const auto saves = [&] { return lumiko_->Requests({"POST", "/house/mime2"}).size(); };
    const std::size_t savedBefore = saves();
    if (c.road == Road::kAwayAtThePress) {
      lumiko_.Stop();
    } else {
      lumiko_->AddFault({.on = {"POST", "/new-year-retained-logs"},
                         .kind = c.road == Road::kAnswerLost ? local::Fault::Kind::LoseAnswer
                                                             : local::Fault::Kind::Hold});
    }
    app.Click("festival_submit");
    if (c.road == Road::kStoppedBeforeTheAnswer) {
      app.Until([&] { return !lumiko_->Requests({"POST", "/new-year-retained-logs"}).empty(); });
      lumiko_.Stop();
    }
    app.UntilPage("Tips");
    app.Until("提交失败，请重试");
    Shot(app, "festival-submit-failed");
    app.Advance(1s);
    EXPECT_FALSE(host::FindPage("SpringFestivalSuccess"));
    const auto page = host::FindPage("SpringFestival");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetText("originality"), "红灯笼挂满家园");
    EXPECT_EQ(page->GetText("tel"), "13912345679");
    if (c.road == Road::kAnswerLost) {
      EXPECT_EQ(saves(), savedBefore);
    } else {
      lumiko_.Restart();
    }

    app.Advance(4s);
    const std::size_t savedAgain = saves();
    app.Click("festival_submit");
    app.UntilPage("SpringFestivalSuccess");
    app.Until([&] { return saves() == savedAgain + 1; });
    const auto rows = lumiko_->Sql("SELECT username, description FROM festivalEntries");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["description"], Value("红灯笼挂满家园"));
    lumiko_->Sql("DELETE FROM festivalEntries");
    app.Click("success_close");
    app.Click("festival_close");
    app.Stop();
  }
}

// An entry without an idea, which the form does not ask for, is taken. The service stops while the
// home that follows it is on its way: the child is told, the entry stays made, and the home
// reaches the service by itself once it is back; the next start shows the entry as it was sent.
TEST_P(LumikoFestival, AHomeWhoseUploadTheServiceDroppedAfterAnEntryReachesItOnceBack) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002226", kPassword);
  SignIn(app, "13900002226");
  Use<host::LocalData>().SaveLocalData("Schoolyard.areaskey", AreaTree());
  EnterOwnHome(app);
  host::ApplyFilters("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage");
  app.UntilPage("SpringFestival");
  app.Type("name", "赵小兰");
  app.Type("tel", "13712345670");
  app.Type("title", "兰花家园");
  app.Type("declaration", "种满兰花");
  app.Click("festival_address");
  app.UntilPage("ChooseAdress");
  app.Click("province_440000");
  app.Click("city_440100");
  app.Click("area_440106");
  app.Until("广东省广州市天河区");

  // The home's archive is on its way when the service stops; nothing registers it meanwhile.
  const local::RequestFilter archive{"PUT", ".zip"};
  const local::RequestFilter registration{"POST", "/house/mime2"};
  lumiko_->AddFault({.on = archive, .kind = local::Fault::Kind::Hold});
  app.Click("festival_submit");
  app.UntilPage("SpringFestivalSuccess");
  app.Until([&] { return !lumiko_->Requests(archive).empty(); });
  lumiko_.Stop();
  app.Until("家园区世界上传失败");
  Shot(app, "festival-upload-dropped");
  app.Click("success_close");
  app.Click("festival_close");

  lumiko_.Restart();
  EXPECT_FALSE(lumiko_->Sql("SELECT * FROM festivalEntries").empty());
  app.Until([&] {
    app.Advance(5s);
    return !lumiko_->Requests(registration).empty();
  });
  app.Until([&] {
    return !lumiko_
                ->Sql(
                    "SELECT h.id FROM houses h JOIN users u ON u.id = h.userId "
                    "WHERE u.mobile = '13900002226' AND h.fileId IS NOT NULL")
                .empty();
  });

  app.Restart();
  SignIn(app, "13900002226");
  host::ApplyFilters("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage");
  app.UntilPage("SpringFestival");
  app.Until("兰花家园");
  app.Until("广东省广州市天河区");
}

TEST_P(LumikoFestival, AWorldProgramOpensTheBoardAndThePopupWithItsOwnActions) {
  Environment::Table settings = lumiko_.Settings();
  settings["touch"] = "true";
  App& app = PassAgeQuestion(Start(settings));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002221", kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小程序'");
  lumiko_->Sql(
      "INSERT INTO trialCourses(startAt, endAt, qqUrl, wechatImage, people, updatedAt) VALUES "
      "('2026-12-30 19:00:00', '2026-12-30 20:00:00', 'https://qm.qq.com/q/trial', '', 28, "
      "'2026-12-28 10:00:00')");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002221", kPassword);
  CloseServerNotice(app);

  app.RunCodeBlock(
      R"(Researchers.ShowAdvertisingBoard({content_pic = "lumiko/image/textures/researchers/noticeV1.png", btn1 = {pic_path = "", func = function() Researchers.SetFeatBtnVisible({"j"}) end}, btn2 = {pic_path = "", func = function() Researchers.SetFeatBtnVisible(5) end, close = false}}))");
  app.UntilPage("AdvertisingBoard");
  Shot(app, "researchers-board");
  app.Click("advertising_btn2");
  app.Until("Researchers:SetFeatBtnVisible()--参数错误，请传入table");
  EXPECT_TRUE(host::FindPage("AdvertisingBoard")) << "close = false keeps the board";
  app.Click("advertising_btn1");
  app.UntilClosed("AdvertisingBoard");
  app.Until([] {
    const auto j = Use<gui::Screen>().Root().Find("jFeatBtnUIControl");
    return j && j->IsVisible();
  });

  // The building guide by a text id, and over it the billboard with the program's own link.
  app.RunCodeBlock(
      R"(Researchers.ShowPage("1") Researchers.ShowPage(4, "https://www.lumiko.example/spring"))");
  app.UntilPage("ResearchersBoard4");
  ASSERT_TRUE(host::FindPage("ResearchersBoard1"));
  Shot(app, "researchers-billboard");
  app.Click("board_link");
  app.UntilClosed("ResearchersBoard4");
  // The person clicked, so the browser opens, with who asks in its query.
  EXPECT_THAT(app.opened,
              Contains(testing::StartsWith("https://www.lumiko.example/spring?br_user_id=")));
  Shot(app, "researchers-building");
  // Addresses open at most once a second.
  app.Advance(2s);
  app.Click("board_qq");
  EXPECT_THAT(app.opened, Contains(testing::StartsWith("https://qm.qq.com/q/lumiko")));
  // 我要学习 leads from the board to the trial lessons.
  app.Click("board_learn");
  app.UntilClosed("ResearchersBoard1");
  app.UntilPage("LiveActivity");
  app.Until("28人已报名");
  app.Advance(2s);
  app.Click("live_qq_1");
  EXPECT_THAT(app.opened, Contains(testing::StartsWith("https://qm.qq.com/q/trial")));
  app.Click("live_signup");
  app.Until([&] { return !lumiko_->Sql("SELECT * FROM campaignSignUps").empty(); });
  app.Advance(1s);
  app.Click("live_signup");
  app.Until("您已经报名过了");
  lumiko_.Stop();
  app.notices.clear();
  // A sign-up that found no service is told once.
  app.Click("live_signup");
  app.Until([&] { return !app.notices.empty(); });
  app.Advance(3s);
  EXPECT_EQ(app.notices, std::vector<std::string>{lumiko::api::kUnreachableNotice});
  Shot(app, "researchers-live-signup-away");
  lumiko_.Restart();
  app.Click("live_close");
  app.UntilClosed("LiveActivity");

  app.RunCodeBlock(
      R"(CustomizationPopup.ShowPage({{title = "去上课", pic_path = "", func = function() Researchers.OperationActivityLive() end}, {title = 7}}))");
  app.UntilPage("CustomizationPopup");
  Shot(app, "researchers-popup");
  app.Click("entry_2");
  app.Until("无效的function");
  app.Click("entry_1");
  app.UntilPage("LiveActivity");
  app.Until("28人已报名");
  Shot(app, "researchers-live");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("live_close");
  app.UntilClosed("LiveActivity");
  // Opened while the service is away, the page does not say that no lesson can be joined; left
  // open, it lists them once the service is back, with no second word of the failure.
  lumiko_.Stop();
  app.Click("entry_1");
  app.UntilPage("LiveActivity");
  app.Until("试听课暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("暂无可报名的试听课"));
  Shot(app, "researchers-live-away");
  ListedOnceBackWithoutAWord(app, "28人已报名", "/trial-live/courses");
  EXPECT_FALSE(app.Shows("试听课暂时获取不到，请稍后再试"));
  Shot(app, "researchers-live-back");
  app.Click("live_close");
  app.UntilClosed("LiveActivity");

  // The popup that a program opened goes with its world, and its actions are never called after.
  ASSERT_TRUE(host::FindPage("CustomizationPopup"));
  EnterOwnHome(app);
  app.UntilClosed("CustomizationPopup");
  EXPECT_FALSE(host::FindPage("LiveActivity"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoFestival, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
