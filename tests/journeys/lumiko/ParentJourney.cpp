#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr char kMobile[] = "13900000404";
constexpr char kPassword[] = "parent-404";

/// What the parent's journeys share: the camera of the parent's phone and the child's state.
class ParentSteps : public Journey {
 protected:
  /// What a phone's camera would read from the screen.
  std::string ReadQrCode(App& app) {
    const std::string picture = (folder_.Path() / "screen.png").string();
    EXPECT_TRUE(app.GetDriver().Shot(picture));
    return RunProgram({"zbarimg", "-q", "--raw", "--nodbus", picture}).output;
  }

  /// 小绑定 signs up and comes into the hall, whose HUD has the parent's button.
  void IntoTheHallAsTheChildToBind(App& app) {
    ASSERT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小绑定'");
    PublishHall(lumiko_);
    EnterHallWithPassword(app, kMobile, kPassword);
    app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
    CloseServerNotice(app);
  }

  /// The code that a press of 我已扫码 brought: it comes under the notice that the parent has not
  /// scanned yet, which on a small screen covers enough of it to keep it from being read.
  std::string CodeBroughtByThePress(App& app) {
    app.Until("家长还没有扫码，扫码后再点我已扫码");
    app.Advance(4s);
    std::string code;
    app.Until([&] { return !(code = ReadQrCode(app)).empty(); });
    return code;
  }

  /// The code on the screen as the parent's phone reads it, once its picture has come.
  std::string ReadTheShownCode(App& app) {
    std::string code;
    app.Until([&] { return !(code = ReadQrCode(app)).empty(); });
    return std::string(text::Trim(code));
  }

  /// From the HUD's 家长, the binding's code is shown and a parent of that (encoded) name scans it.
  void ScanTheBindingAs(App& app, std::string_view nickname) {
    app.Click("ClickEldership");
    app.Until("我的家长：未绑定微信");
    app.Click("bind");
    app.UntilPage("EldershipBind");
    const std::string url = ReadTheShownCode(app) + "&nickname=" + std::string(nickname);
    ASSERT_EQ(net::FetchAndWait({.url = url}).status, 200);
  }

  /// The red dot on the HUD's parent button.
  static bool Dot() { return Use<lumiko::MainUIButtons>().Group("left_buttons")[0].dot; }

  static bool Bound() {
    const auto& info = Use<host::UserRecord>().info;
    return info && !(*info)["user_wechat_id"].IsNil();
  }

  LumikoLocal lumiko_;
  TempFolder folder_;
};

class LumikoParent : public ParentSteps, public testing::WithParamInterface<Screen> {
 protected:
  /// After the notices of the last steps have gone.
  void Shot(App& app, std::string_view name) {
    app.Advance(4s);
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }
};

TEST_P(LumikoParent, AParentScansTheCodeAndTheChildUnbindsLater) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小绑定'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, kPassword);

  // The HUD's parent button, which carries a dot while no parent is bound.
  app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
  EXPECT_TRUE(Dot());
  CloseServerNotice(app);
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Until("我的家长：未绑定微信");
  Shot(app, "eldership");
  app.Click("bind");
  app.UntilPage("EldershipBind");
  app.Until([] { return !Use<lumiko::Eldership>().iconData[7].rect.has_value(); });
  // The picture comes from the service's address.
  std::string scanned;
  app.Until([&] { return !(scanned = ReadQrCode(app)).empty(); });
  ASSERT_THAT(scanned, StartsWith(lumiko_.Url("/wechat/scan?ticket=")));
  Shot(app, "eldership-bind");
  EXPECT_FALSE(Bound());
  // Pressed before the parent has scanned, the button says so, and the code stays.
  app.Click("scanned");
  app.Until("家长还没有扫码，扫码后再点我已扫码");
  EXPECT_TRUE(host::FindPage("EldershipBind") != nullptr);

  // The parent's phone opens what the code says.
  const net::HttpResponse phone = net::FetchAndWait(
      {.url = std::string(text::Trim(scanned)) + "&nickname=" + "%E5%A6%88%E5%A6%88"});
  ASSERT_EQ(phone.status, 200);
  app.Click("scanned");
  app.Until(Bound);
  app.Until([] { return !Dot(); });
  // The code has done its work: its page goes, and the parent page under it names the parent.
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：妈妈");
  EXPECT_TRUE(app.GetDriver().Find("change").has_value());
  Shot(app, "eldership-bound");
  app.Click("eldership_close");
  // So do the settings, and a later run of the client, whose HUD has no dot on the button.
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Until("家长微信：妈妈");
  RunAgainIntoTheHall(app, {GetParam().width, GetParam().height});
  app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
  EXPECT_TRUE(Bound());
  EXPECT_FALSE(Dot());
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Until("家长微信：妈妈");
  host::FindPage("UserSetting")->CloseWindow();
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEldership");
  app.Until("我的家长：妈妈");
  app.Click("award");
  app.UntilPage("EldershipAward");
  app.Until("绑定家长微信可获得 100 金币");
  Shot(app, "eldership-award");
  app.Click("award_close");
  // Another parent takes over with a code of its own.
  app.Click("change");
  app.UntilPage("EldershipChange");
  std::string replacing;
  app.Until([&] { return !(replacing = ReadQrCode(app)).empty(); });
  EXPECT_THAT(replacing, StartsWith(lumiko_.Url("/wechat/scan?ticket=")));
  EXPECT_NE(replacing, scanned);
  Shot(app, "eldership-change");
  app.Click("change_close");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEldership");
  app.Until("我的家长：妈妈");

  app.Click("unbind");
  app.UntilPage("EldershipUnbind");
  Shot(app, "eldership-unbind");
  app.Click("confirm_unbind");
  app.Until("解绑成功");
  EXPECT_FALSE(Bound());
  EXPECT_TRUE(Dot());
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM parentBindings").empty());
}

// The child is signed in on two devices when her parent scans the code that the first shows: the
// second, whose pages came before, names the parent once its parent page asks the service, and
// its settings and the HUD's dot follow; the service stops and starts between.
TEST_P(LumikoParent, TheOtherDeviceOfTheChildNamesTheParentOnceItsPageAsks) {
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_NO_FATAL_FAILURE(IntoTheHallAsTheChildToBind(other));
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  EnterHallWithPassword(app, kMobile, kPassword);
  app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
  CloseServerNotice(app);
  ASSERT_NO_FATAL_FAILURE(ScanTheBindingAs(app, "%E5%A6%88%E5%A6%88"));
  app.Click("scanned");
  app.Until(Bound);

  lumiko_.Stop();
  other.Activate();
  other.Advance(5s);
  lumiko_.Restart();
  other.Activate();
  EXPECT_TRUE(Dot()) << "it has not heard yet";
  other.Click("ClickEldership");
  other.UntilPage("Eldership");
  other.Until("我的家长：妈妈");
  other.Until([] { return !Dot(); });
  Shot(other, "eldership-other-device");
  other.Click("eldership_close");
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  other.UntilPage("UserSetting");
  other.Until("家长微信：妈妈");
  Shot(other, "eldership-other-device-settings");
}

// A child who closes the code once the parent has scanned, without 我已扫码: the parent page
// under it, the settings and the HUD tell of the parent all the same.
TEST_P(LumikoParent, TheCodeClosedAfterTheScanLeavesTheParentNamed) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_NO_FATAL_FAILURE(IntoTheHallAsTheChildToBind(app));
  ASSERT_NO_FATAL_FAILURE(ScanTheBindingAs(app, "%E7%88%B8%E7%88%B8"));
  app.Click("bind_close");
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：爸爸");
  EXPECT_TRUE(app.GetDriver().Find("change").has_value());
  EXPECT_FALSE(app.GetDriver().Find("bind").has_value());
  app.Until([] { return !Dot(); });
  EXPECT_TRUE(Bound());
  Shot(app, "eldership-closed-after-scan");
}

// A child who presses 我已扫码 twice once the parent has scanned, the second press before the
// first is answered: the code's page goes, and neither answer tells her that the parent has not
// scanned, on the code that binds the first parent or on the one that changes him.
TEST_P(LumikoParent, ScannedPressedTwiceAfterTheScanSaysNothingFalse) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_NO_FATAL_FAILURE(IntoTheHallAsTheChildToBind(app));
  app.Click("ClickEldership");
  app.Until("我的家长：未绑定微信");
  struct Case {
    const char* open;
    const char* page;
    const char* press;
    const char* nickname;  // escaped for the address
    const char* named;
  };
  for (const Case& each :
       {Case{"bind", "EldershipBind", "scanned", "%E5%A6%88%E5%A6%88", "我的家长：妈妈"},
        Case{"change", "EldershipChange", "change_scanned", "%E7%88%B8%E7%88%B8",
             "我的家长：爸爸"}}) {
    SCOPED_TRACE(each.page);
    app.Click(each.open);
    app.UntilPage(each.page);
    std::string code;
    app.Until([&] { return !(code = ReadQrCode(app)).empty(); });
    ASSERT_EQ(
        net::FetchAndWait({.url = std::string(text::Trim(code)) + "&nickname=" + each.nickname})
            .status,
        200);
    const local::RequestFilter status{"GET", "/users/bind-status"};
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = status, .kind = local::Fault::Kind::Hold, .times = 2});
    app.notices.clear();
    app.Click(each.press);
    app.Click(each.press);
    app.Until([&] { return lumiko_->Requests(status).size() == 2; });
    lumiko_->ReleaseHeld();
    app.UntilClosed(each.page);
    app.Until(each.named);
    app.Advance(1s);
    EXPECT_EQ(std::ranges::count(app.notices, "家长还没有扫码，扫码后再点我已扫码"), 0)
        << "told that the parent who has just scanned has not";
  }
}

// Her brother signs in on the same device after she has been shown her codes and her parent. A
// code binds the parent who scans it to the child who asked for it, so his pages never show hers,
// nor name her parent, while his own have not come or cannot come.
TEST_P(LumikoParent, TheNextChildOnTheDeviceIsShownNeitherTheCodesNorTheParentOfTheFirst) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_NO_FATAL_FAILURE(IntoTheHallAsTheChildToBind(app));
  const auto readCode = [&] { return ReadTheShownCode(app); };
  app.Click("ClickEldership");
  app.Until("我的家长：未绑定微信");
  app.Click("bind");
  app.UntilPage("EldershipBind");
  const std::string hers = readCode();
  ASSERT_EQ(net::FetchAndWait({.url = hers + "&nickname=%E5%A6%88%E5%A6%88"}).status, 200);
  app.Click("scanned");
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：妈妈");
  app.Click("change");
  app.UntilPage("EldershipChange");
  const std::string herChange = readCode();

  constexpr char kBrother[] = "13900000405";
  ASSERT_FALSE(lumiko_.SignUp(kBrother, kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小弟' WHERE mobile = ?", {kBrother});
  lumiko_->Sql(
      "INSERT INTO parentBindings(userId, wechatId, nickname, boundAt) SELECT id, 'wx-405', "
      "'爸爸', 0 FROM users WHERE mobile = ?",
      {kBrother});
  const Value brother = lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kBrother})[0]["id"];
  ChangeAccountTo(app, kBrother, kPassword);
  app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
  CloseServerNotice(app);

  // His status is on its way: neither the parent page nor the settings name her parent.
  lumiko_->AddFault({.on = {"GET", "/users/bind-status"},
                     .kind = local::Fault::Kind::Hold,
                     .times = local::Fault::kAlways});
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("妈妈")) << "the parent page names his sister's parent";
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("妈妈")) << "the settings name his sister's parent";
  host::FindPage("UserSetting")->CloseWindow();
  lumiko_->ClearFaults();
  lumiko_->ReleaseHeld();
  app.Until("我的家长：爸爸");

  // His codes cannot come: the pages say so, and show none of hers.
  for (const char* path : {"/users/replace-bind-qr-code", "/users/bind-qr-code"}) {
    lumiko_->AddFault(
        {.on = {"GET", path}, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  }
  app.Click("change");
  app.UntilPage("EldershipChange");
  app.Until("二维码暂时获取不到，请稍后点“我已扫码”再试");
  app.Advance(4s);
  EXPECT_NE(std::string(text::Trim(ReadQrCode(app))), herChange) << "his sister's change code";
  Shot(app, "eldership-next-child-change");
  app.Click("change_close");
  app.UntilClosed("EldershipChange");
  app.Click("unbind");
  app.UntilPage("EldershipUnbind");
  app.Click("confirm_unbind");
  app.Until("我的家长：未绑定微信");
  app.Click("bind");
  app.UntilPage("EldershipBind");
  app.Until("二维码暂时获取不到，请稍后点“我已扫码”再试");
  app.Advance(4s);
  EXPECT_NE(std::string(text::Trim(ReadQrCode(app))), hers) << "his sister's code";
  Shot(app, "eldership-next-child-bind");

  // Back, the service gives him a code of his own, which binds his parent to him.
  lumiko_->ClearFaults();
  app.Click("scanned");
  const std::string his = std::string(text::Trim(CodeBroughtByThePress(app)));
  ASSERT_NE(his, hers);
  const std::string ticket = his.substr(his.rfind('=') + 1);
  const List owner = lumiko_->Sql("SELECT userId FROM bindTickets WHERE ticket = ?", {ticket});
  ASSERT_EQ(owner.size(), 1U);
  EXPECT_EQ(owner[0]["userId"], brother);

  // His parent scans it. Then each signs in again while no status can come: neither page says
  // that no parent is bound, for neither knows.
  ASSERT_EQ(net::FetchAndWait({.url = his + "&nickname=%E5%8F%94%E5%8F%94"}).status, 200);
  app.Click("scanned");
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：叔叔");
  lumiko_->AddFault({.on = {"GET", "/users/bind-status"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  for (const char* mobile : {kMobile, kBrother}) {
    SCOPED_TRACE(mobile);
    ChangeAccountTo(app, mobile, kPassword);
    app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
    CloseServerNotice(app);
    app.Click("ClickEldership");
    app.UntilPage("Eldership");
    app.Until("暂时获取不到，请稍后再试");
    EXPECT_FALSE(app.Shows("未绑定微信"));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoParent, kLumikoScreens, ScreenName);

// The parent's side, at a desk and on a phone, while the education service stops under the child
// and comes back: what did not come is said, nothing is shown bound or unbound that the service
// does not hold, and each page works again once the service answers.
class LumikoParentAway : public ParentSteps, public testing::WithParamInterface<Profile> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().name));
  }
  /// At the profile's size, the child to bind in the hall with her parent page open.
  void IntoTheParentPageOnTheProfile(App& app) {
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    ASSERT_NO_FATAL_FAILURE(IntoTheHallAsTheChildToBind(app));
    app.Click("ClickEldership");
    app.UntilPage("Eldership");
  }
};

TEST_P(LumikoParentAway, TheBindingHoldsWhileTheServiceStopsAndStartsUnderIt) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  ASSERT_NO_FATAL_FAILURE(IntoTheParentPageOnTheProfile(app));
  app.Until("我的家长：未绑定微信");

  // The code cannot come while the service is away; the page says so, and the child is told once.
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string("网络开小差了，重试一下吧"));
  };
  lumiko_.Stop();
  const auto beforeCode = told();
  app.Click("bind");
  app.UntilPage("EldershipBind");
  app.Until("二维码暂时获取不到，请稍后点“我已扫码”再试");
  EXPECT_EQ(told() - beforeCode, 1);
  Shot(app, "eldership-bind-away");
  app.Click("scanned");
  app.Advance(1s);
  EXPECT_FALSE(Bound());

  // Back, the same button brings the code, which the parent scans.
  lumiko_.Restart();
  app.Click("scanned");
  const std::string scanned = CodeBroughtByThePress(app);
  ASSERT_THAT(scanned, StartsWith(lumiko_.Url("/wechat/scan?ticket=")));
  EXPECT_FALSE(app.Shows("二维码暂时获取不到，请稍后点“我已扫码”再试"));
  const net::HttpResponse phone = net::FetchAndWait(
      {.url = std::string(text::Trim(scanned)) + "&nickname=" + "%E5%A6%88%E5%A6%88"});
  ASSERT_EQ(phone.status, 200);
  app.Click("scanned");
  app.Until(Bound);
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：妈妈");

  // Unbinding fails while the service is away: the parent stays bound, and the child is told.
  lumiko_.Stop();
  const auto before = told();
  app.Click("unbind");
  app.UntilPage("EldershipUnbind");
  app.Click("confirm_unbind");
  app.Until([&] { return told() > before; });
  app.Advance(1s);
  EXPECT_EQ(told() - before, 1);
  EXPECT_TRUE(Bound());
  EXPECT_FALSE(Dot());
  EXPECT_TRUE(app.Shows("我的家长：妈妈"));
  app.Click("award");
  app.UntilPage("EldershipAward");
  app.Until("绑定家长微信可获得 100 金币");
  Shot(app, "eldership-award-away");
  app.Click("award_close");
  // Nor can the code that changes the parent come; back, the same button brings it.
  app.Click("change");
  app.UntilPage("EldershipChange");
  app.Until("二维码暂时获取不到，请稍后点“我已扫码”再试");
  Shot(app, "eldership-change-away");
  lumiko_.Restart();
  app.Click("change_scanned");
  const std::string replacing = CodeBroughtByThePress(app);
  EXPECT_THAT(replacing, StartsWith(lumiko_.Url("/wechat/scan?ticket=")));
  EXPECT_NE(replacing, scanned);
  app.Click("change_close");

  // Now unbinding goes through, and the page says no parent is bound any more.
  app.Click("unbind");
  app.UntilPage("EldershipUnbind");
  app.Click("confirm_unbind");
  app.Until("解绑成功");
  EXPECT_FALSE(Bound());
  app.Until([] { return Dot(); });
  app.Until("我的家长：未绑定微信");
  EXPECT_FALSE(app.Shows("我的家长：妈妈"));
  EXPECT_TRUE(app.GetDriver().Find("bind").has_value());
  EXPECT_FALSE(app.GetDriver().Find("unbind").has_value());
  Shot(app, "eldership-unbound");
  app.Click("eldership_close");
  host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowSettingPopup");
  app.UntilPage("UserSetting");
  app.Until("家长微信：未绑定微信");
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM parentBindings").empty());
}

// The parent scans from a phone of his own while the child's 我已扫码 finds the service away, or
// loses its answer when the service stops under it: she is told that it did not come, never that
// her parent has not scanned; once the service is back the press binds her, and the next start,
// which finds the service away at first, shows her parent once it is back.
TEST_P(LumikoParentAway, AScanHeardOfOnlyAfterTheServiceWasAwayBindsAlsoAtTheNextStart) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  ASSERT_NO_FATAL_FAILURE(IntoTheParentPageOnTheProfile(app));
  app.Click("bind");
  app.UntilPage("EldershipBind");
  std::string code;
  app.Until([&] { return !(code = ReadQrCode(app)).empty(); });
  const Finished phone =
      RunProgram({"curl", "-sf", "-o", "/dev/null",
                  std::string(text::Trim(code)) + "&nickname=%E5%A6%88%E5%A6%88"});
  ASSERT_EQ(phone.status, 0) << phone.output;

  const local::RequestFilter status{"GET", "/users/bind-status"};
  for (const bool answerLost : {false, true}) {
    SCOPED_TRACE(answerLost ? "answer lost" : "service away");
    app.notices.clear();
    if (answerLost) {
      lumiko_->AddFault({.on = status, .kind = local::Fault::Kind::Hold});
      app.Click("scanned");
      app.Until([&] { return !lumiko_->Requests(status).empty(); });
      lumiko_.Stop();
    } else {
      lumiko_.Stop();
      app.Click("scanned");
    }
    app.Until("网络开小差了，重试一下吧");
    app.Advance(2s);
    EXPECT_FALSE(app.Shows("家长还没有扫码，扫码后再点我已扫码"));
    EXPECT_EQ(std::ranges::count(app.notices, "家长还没有扫码，扫码后再点我已扫码"), 0);
    EXPECT_FALSE(Bound());
    EXPECT_TRUE(host::FindPage("EldershipBind"));
    Shot(app, fmt::format("eldership-scanned-{}", answerLost ? "lost" : "away"));
    lumiko_.Restart();
  }
  app.Click("scanned");
  app.Until(Bound);
  app.UntilClosed("EldershipBind");
  app.Until("我的家长：妈妈");
  app.Until([] { return !Dot(); });

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  app.Until([&] { return app.GetDriver().Find("ClickEldership").has_value(); });
  EXPECT_TRUE(Bound());
  EXPECT_FALSE(Dot());
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Until("我的家长：妈妈");
  Shot(app, "eldership-next-start");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoParentAway, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
