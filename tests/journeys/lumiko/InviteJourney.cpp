#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteController.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/gui/Clipboard.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The invite-a-friend programme between two pupils: the newcomer binds the inviter's code on a
// phone and signs in on the first of the seven days; the inviter opens the chest that this earned
// and spends the friendship coins in the shop.

namespace tovimar::test {
namespace {

constexpr char kPassword[] = "invite-22";

class LumikoInvite : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  /// The client as a phone, at the screen's size.
  App& StartOnAPhone() {
    Environment::Table phone = lumiko_.Settings();
    phone["platform"] = "android";
    App& app = PassAgeQuestion(Start(phone));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    return app;
  }

  /// Once the invitation page is closed, nothing asks for `status` for 30 seconds of the clock.
  void ExpectNotAskedOnceThePageIsClosed(App& app, const local::RequestFilter& status) {
    app.Click("invite_close");
    app.UntilClosed("Invite");
    lumiko_->ClearRequests();
    for (int second = 0; second < 30; ++second) app.Advance(1s);
    EXPECT_THAT(lumiko_->Requests(status), testing::IsEmpty());
  }

  /// 小红, with 10 friendship coins, in the friendship shop; the answer of her next purchase will
  /// be lost on its way back.
  App& InTheShopWhosePurchaseAnswerIsLost(const std::string& mobile) {
    App& red = SignedIn(mobile, "小红");
    lumiko_->Sql("INSERT INTO inviteAccounts(userId, money) SELECT id, 10 FROM users");
    host::ApplyFilters("InviteView.ShowPage");
    red.UntilPage("Invite");
    red.Click("show_shop");
    red.UntilPage("InviteShop");
    red.Until("我的友情币：10");
    lumiko_->AddFault(
        {.on = {"POST", "/together/convert"}, .kind = local::Fault::Kind::LoseAnswer});
    return red;
  }

  App& SignedIn(const std::string& mobile, const std::string& nickname) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    SignInBySession(app, lumiko_, mobile, kPassword, nickname);
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoInvite, ANewcomerBindsTheCodeAndSignsInTheInviterOpensAChestAndBuys) {
  // From the friend window, which the HUD's friend button opens.
  App& red = SignedIn("13900002231", "小红");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  red.UntilPage("NewFriendView");
  red.Click("show_invite");
  red.UntilPage("Invite");
  red.Until([] { return Use<lumiko::InviteModel>().myInviteCode.has_value(); });
  const std::string code = *Use<lumiko::InviteModel>().myInviteCode;
  red.Until(code);
  red.Click("copy_code");
  red.Until("邀请码复制成功");
  EXPECT_EQ(Use<gui::Clipboard>().GetText(), code);
  // Near its lower edge too, which once stood out of its panel, where the press went to the row
  // beneath.
  Use<gui::Clipboard>().SetText("");
  const auto copy = red.GetDriver().Find("copy_code");
  ASSERT_TRUE(copy);
  Use<gui::Screen>().Click({copy->rect.Center().x, copy->rect.Bottom() - 2});
  red.Until([&] { return Use<gui::Clipboard>().GetText() == code; });
  // Only phones may be invited.
  red.Type("friend_code", "123456");
  red.Click("bind_code");
  red.Until("你不符绑定条件哦，请仔细阅读规则后进行绑定");
  Shot(red, "invite");

  // The newcomer is on a phone, in the hall, whose HUD has the activity bar: its newcomer sign-in
  // entry shows only once a code is bound.
  Environment::Table phone = lumiko_.Settings();
  phone["platform"] = "android";
  lumiko_.SignUp("13900002232", kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小蓝' WHERE mobile = '13900002232'");
  PublishHall(lumiko_);
  App& blue = PassAgeQuestion(Start(phone));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  EnterHallWithPassword(blue, "13900002232", kPassword);
  blue.Until("试听课");
  CloseServerNotice(blue);
  EXPECT_FALSE(blue.Shows("结伴签到"));
  host::ApplyFilters("InviteView.ShowPage");
  blue.UntilPage("Invite");
  // A code not typed yet is asked for in words a child reads.
  blue.Click("bind_code");
  blue.Until("请输入邀请码");
  EXPECT_FALSE(blue.Shows("参数错误"));
  blue.Type("friend_code", code);
  blue.Click("bind_code");
  blue.Until("绑定好友成功");
  blue.Until("小红");
  blue.Until("新人签到已开启，去活动栏签到吧");
  Shot(blue, "invite-bound");
  EXPECT_TRUE(Use<lumiko::InviteModel>().isCanSign);
  // The phone shares the poster: the first share of the day is rewarded, a second is not.
  blue.Click("show_share");
  blue.UntilPage("InviteShare");
  const auto submitted = [&] { return lumiko_->Requests({"GET", "/users/levels"}).size(); };
  const std::size_t before = submitted();
  // The phone's share sheet, among the other calls into the app.
  const auto shares = [] {
    std::vector<lumiko::NativeBridge::Call> calls;
    for (const auto& call : Use<lumiko::NativeBridge>().Calls()) {
      if (call.className == lumiko_common::Share::kJavaClass) calls.push_back(call);
    }
    return calls;
  };
  // The service's poster, with its orange title band, is in the picture before it is taken: the
  // band lies 600 design pixels above the share buttons, between them.
  blue.Until([&] {
    blue.GetDriver().Pause();
    const auto share = blue.GetDriver().Find("share_poster");
    const auto close = blue.GetDriver().Find("share_close");
    if (!share || !close) return false;
    const double scale = Use<gui::Screen>().GetSize().width / 1920;
    const gui::Color band = Use<gui::Screen>().Frame().At(
        static_cast<int>((share->rect.x + close->rect.x + close->rect.width) / 2),
        static_cast<int>(share->rect.y - 600 * scale));
    return band.r > 200 && band.b < 120;
  });
  Shot(blue, "invite-share");
  for (int share = 1; share <= 2; ++share) {
    blue.Click("share_poster");
    blue.Until([&] { return shares().size() == std::size_t(share); });
    EXPECT_NE(shares().back().fields["image"].TextOr().find("/assets/posters/together.png?code="),
              std::string::npos);
    Use<lumiko::NativeBridge>().Deliver(lumiko_common::Share::kJavaClass,
                                        R"(onResult_{"platform":"WEIXIN"})");
    blue.Until("分享成功");
    if (share == 1) {
      blue.UntilPage("CommonReward");
      blue.Until("x20");
      Shot(blue, "invite-share-reward");
      blue.Click("close_reward");
    }
    blue.Until([] { return !Use<lumiko::ShareApp>().bShare; });
    Use<host::Notices>().Show({.id = "CodeGlobals"});
  }
  EXPECT_FALSE(host::FindPage("CommonReward"));
  // Each completed share is also submitted.
  blue.Until([&] { return submitted() == before + 2; });
  blue.Click("share_close");
  blue.Until("今日已分享");
  blue.Click("invite_close");

  blue.Until("结伴签到");
  blue.Click("invitesignin");
  blue.UntilPage("SignInNewInvitee");
  blue.Until("第7天");
  Shot(blue, "invite-sign");
  blue.Click("sign_today");
  blue.UntilPage("CommonReward");
  blue.Until("×50");
  EXPECT_EQ(Wallet(1), 50);
  Shot(blue, "invite-sign-reward");
  EXPECT_THAT(blue.LayoutFaults(), testing::IsEmpty());
  blue.Click("close_reward");
  blue.Until("已签到");
  blue.Until("明天再来");

  red.Activate();
  // On a computer the share button opens the notice.
  red.Click("show_share");
  red.UntilPage("SharePC");
  Shot(red, "invite-pc-notice");
  red.Click("close_pc");
  red.UntilClosed("SharePC");
  red.Click("invite_close");
  host::ApplyFilters("InviteView.ShowPage");
  red.Until([] { return Use<lumiko::InviteModel>().chestCount == 1; });
  red.Click("open_chest");
  red.Until("成功开启宝箱");
  red.UntilPage("CommonReward");
  red.Until("友情币");
  red.Click("close_reward");
  red.Click("show_shop");
  red.UntilPage("InviteShop");
  red.Until("金币礼包");
  red.Until("我的友情币：10");
  Shot(red, "invite-shop");
  red.Click("buy_2");
  red.Until("友情币不足");
  red.Click("buy_1");
  red.Until("兑换成功");
  red.Until("我的友情币：0");
  red.UntilPage("CommonReward");
  red.Click("close_reward");
  red.Until([] { return Wallet(1) == 150; });
}

// On a phone, a poster that comes once the child has closed the invite page opens no share page,
// over the HUD or over the page opened again before it came; asked again over the page, it opens.
TEST_P(LumikoInvite, APosterThatComesAfterTheInvitePageClosedOpensNoSharePage) {
  App& app = StartOnAPhone();
  SignInBySession(app, lumiko_, "13900002239", kPassword, "小海");
  const local::RequestFilter poster{"GET", "/together/share/img"};
  for (const bool openedAgain : {false, true}) {
    SCOPED_TRACE(openedAgain ? "over the page opened again" : "over the HUD");
    host::ApplyFilters("InviteView.ShowPage");
    app.UntilPage("Invite");
    lumiko_->AddFault({.on = poster, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Click("show_share");
    app.Until([&] { return !lumiko_->Requests(poster).empty(); });
    app.Click("invite_close");
    app.UntilClosed("Invite");
    if (openedAgain) {
      host::ApplyFilters("InviteView.ShowPage");
      app.UntilPage("Invite");
    }
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    app.Until([] { return net::PendingRequestCount() == 0; });
    app.Advance(1s);
    EXPECT_FALSE(host::FindPage("InviteShare")) << "the share page came unasked";
    if (openedAgain) {
      app.Click("show_share");
      app.UntilPage("InviteShare");
    }
  }
}

// The newcomer's day is signed once: a second press before the answer sends nothing more, and a
// sign whose answer was lost shows the day signed and its present on the bar once the service
// answers again.
TEST_P(LumikoInvite, TheNewcomersDayIsSignedOnceAndALostAnswerStillShowsItsPresent) {
  App& red = SignedIn("13900002233", "小红");
  App& blue = SignedIn("13900002234", "小蓝");
  lumiko_->Sql(
      "INSERT INTO inviteBindings(userId, inviterId, boundAt) SELECT b.id, r.id, '2026-12-30' "
      "FROM users b, users r WHERE b.mobile = '13900002234' AND r.mobile = '13900002233'");
  (void)red;
  blue.Activate();
  const auto open = [&] {
    host::ApplyFilters("Mod.Lumiko.HUD.invitesignin");
    blue.UntilPage("SignInNewInvitee");
    blue.Until("今日签到");
  };
  const auto signs = [&] {
    return std::ranges::count_if(lumiko_->Requests({"GET", "/together/sign"}), [](const auto& r) {
      return r.Path() == "/api/game/together/sign";
    });
  };

  // Pressed twice before the answer: one sign, one present, no refusal.
  open();
  lumiko_->AddFault({.on = {"GET", "/together/sign"}, .kind = local::Fault::Kind::Hold});
  blue.Click("sign_today");
  blue.Until([&] { return signs() == 1; });
  if (blue.GetDriver().Find("sign_today")) blue.Click("sign_today");
  blue.Advance(1s);
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  blue.UntilPage("CommonReward");
  blue.Advance(2s);
  EXPECT_EQ(signs(), 1);
  EXPECT_THAT(blue.notices, testing::Not(testing::Contains(std::string("今天已经签到过了"))));
  EXPECT_EQ(Wallet(1), 50);
  blue.Click("close_reward");
  host::ClosePage("SignInNewInvitee");

  // The next day's sign is made, and its answer lost.
  lumiko_->Sql("UPDATE inviteSigns SET signedOn = '2000-01-01'");
  open();
  lumiko_->AddFault({.on = {"GET", "/together/sign"}, .kind = local::Fault::Kind::LoseAnswer});
  blue.Click("sign_today");
  blue.Until([&] { return signs() == 2; });
  blue.Advance(3s);
  // Any answer of the service is a sign that it is back.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  blue.Until([&] {
    blue.Advance(1s);
    return blue.Shows("明天再来");
  });
  blue.Until([] { return Wallet(2) == 10; });
  host::ClosePage("NewFriendView");
  blue.UntilClosed("NewFriendView");
  Shot(blue, "invite-sign-lost-answer");
  EXPECT_EQ(signs(), 2);
}

// The newcomer's seventh present, an outfit, is hers: the skins page lets her wear it.
TEST_P(LumikoInvite, TheNewcomersSeventhPresentIsAnOutfitToWear) {
  App& red = SignedIn("13900002236", "小红");
  App& blue = SignedIn("13900002237", "小蓝");
  lumiko_->Sql(
      "INSERT INTO inviteBindings(userId, inviterId, boundAt) SELECT b.id, r.id, '2026-12-30' "
      "FROM users b, users r WHERE b.mobile = '13900002237' AND r.mobile = '13900002236'");
  for (int day = 1; day <= 6; ++day) {
    lumiko_->Sql(
        "INSERT INTO inviteSigns(userId, day, signedOn) SELECT id, ?, '2000-01-01' FROM users "
        "WHERE mobile = '13900002237'",
        {day});
  }
  (void)red;
  blue.Activate();
  host::ApplyFilters("Mod.Lumiko.HUD.invitesignin");
  blue.UntilPage("SignInNewInvitee");
  blue.Click("sign_today");
  blue.UntilPage("ShareSkin");
  blue.Until("小小探险家");
  blue.Click("close_share_skin");
  blue.UntilClosed("ShareSkin");
  host::ClosePage("SignInNewInvitee");
  blue.UntilClosed("SignInNewInvitee");

  OpenSkinsFromTheMenu(blue);
  blue.Click("page_next");
  blue.Click("skin_item_9");
  blue.Click("skin_wear");
  blue.Until("【小小探险家】更换成功");
}

// Before the status has come the page shows no figures, where it said 0 chests, 0 coins and 0
// friends, and offers no binding that she may have made; a press on 复制邀请码 copies nothing and
// says so, leaving the clipboard as it was. Once the status has come its figures show and the
// code is copied.
TEST_P(LumikoInvite, UntilTheStatusComesThePageShowsNoFiguresAndCopiesNoCode) {
  App& red = SignedIn("13900002239", "小红");
  lumiko_->Sql("INSERT INTO inviteAccounts(userId, money) SELECT id, 10 FROM users");
  const local::RequestFilter status{"GET", "/together/index"};
  lumiko_->AddFault({.on = status, .kind = local::Fault::Kind::Hold, .times = 2});
  Use<gui::Clipboard>().SetText("写给老师的话");
  host::ApplyFilters("InviteView.ShowPage");
  red.UntilPage("Invite");
  red.Until([&] { return !lumiko_->Requests(status).empty(); });
  // The figure under a heading of the page.
  const auto shown = [&](std::string_view heading) {
    std::istringstream lines(red.GetDriver().Text());
    for (std::string line; std::getline(lines, line);) {
      if (line == heading) return std::getline(lines, line) ? line : std::string();
    }
    return std::string("(no heading)");
  };
  EXPECT_EQ(shown("可开启的宝箱"), "-");
  EXPECT_EQ(shown("友情币"), "-");
  EXPECT_FALSE(red.Shows("已邀请好友"));
  EXPECT_FALSE(red.GetDriver().Find("bind_code"));
  red.Click("copy_code");
  red.Until("邀请码还没有获取到，请稍后再试");
  EXPECT_THAT(red.notices, testing::Not(testing::Contains("邀请码复制成功")));
  EXPECT_EQ(Use<gui::Clipboard>().GetText(), "写给老师的话");
  Shot(red, "invite-code-not-yet");
  red.Click("show_shop");
  red.UntilPage("InviteShop");
  red.Until([&] { return lumiko_->Requests(status).size() == 2; });
  red.Until("我的友情币：-");
  Shot(red, "invite-shop-not-yet");

  lumiko_->ReleaseHeld();
  red.Until("我的友情币：10");
  host::FindPage("InviteShop")->CloseWindow();
  red.Until([&] { return shown("友情币") == "10"; });
  EXPECT_EQ(shown("可开启的宝箱"), "0");
  EXPECT_TRUE(red.Shows("已邀请好友：0 人"));
  red.Click("copy_code");
  red.Until("邀请码复制成功");
  EXPECT_EQ(Use<gui::Clipboard>().GetText(), *Use<lumiko::InviteModel>().myInviteCode);
}

// A binding whose answer was lost was made all the same: the page shows the friend bound and the
// HUD the newcomer's sign-in once the service answers again, and a second press, which the
// service refuses as made, shows them too.
TEST_P(LumikoInvite, ABindingWhoseAnswerWasLostShowsTheFriendBoundOnceTheServiceAnswers) {
  for (const bool pressedAgain : {false, true}) {
    SCOPED_TRACE(pressedAgain ? "pressed again" : "left alone");
    const std::string mobile = pressedAgain ? "13900002242" : "13900002241";
    App& blue = StartOnAPhone();
    if (!pressedAgain) {
      lumiko_.SignUp("13900002240", kPassword);
      lumiko_->Sql("UPDATE users SET nickname = '小红' WHERE mobile = '13900002240'");
      lumiko_->Sql(
          "INSERT INTO inviteCodes(userId, code) SELECT id, '424242' FROM users WHERE mobile = "
          "'13900002240'");
      PublishHall(lumiko_);
    }
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '小蓝' WHERE mobile = ?", {mobile});
    EnterHallWithPassword(blue, mobile, kPassword);
    blue.Until("试听课");
    CloseServerNotice(blue);
    host::ApplyFilters("InviteView.ShowPage");
    blue.UntilPage("Invite");
    blue.Until([] { return Use<lumiko::InviteModel>().statusKnown; });
    blue.Type("friend_code", "424242");
    lumiko_->AddFault({.on = {"POST", "/together"}, .kind = local::Fault::Kind::LoseAnswer});
    blue.Click("bind_code");
    blue.Until([&] { return !lumiko_->Requests({"POST", "/together"}).empty(); });
    EXPECT_FALSE(blue.Shows("绑定好友成功"));
    if (pressedAgain) {
      blue.Click("bind_code");
      blue.Until("你已经绑定过好友了");
    }
    blue.Until([&] {
      blue.Advance(1s);
      return blue.Shows("新人签到已开启，去活动栏签到吧");
    });
    EXPECT_TRUE(blue.Shows("小红"));
    EXPECT_FALSE(blue.GetDriver().Find("bind_code"));
    Shot(blue, pressedAgain ? "invite-bound-after-refusal" : "invite-bound-after-lost-answer");
    blue.Click("invite_close");
    blue.Until("结伴签到");
    blue.Stop();
    lumiko_->ClearRequests();
  }
}

// A newcomer whose hall was entered while the programme's status did not come (the service at
// fault, or too busy) is told once, and her sign-in entry comes to the HUD once the service
// answers, without another world load.
TEST_P(LumikoInvite, TheNewcomersSignInEntryComesOnceTheServiceAnswers) {
  const local::RequestFilter status{.method = "GET", .target = "/together/index"};
  int pair = 0;
  for (const int failure : {503, 429}) {
    SCOPED_TRACE(failure);
    App& blue = StartOnAPhone();
    if (pair == 0) PublishHall(lumiko_);
    const std::string inviter = fmt::format("139000022{}3", 4 + pair);
    const std::string newcomer = fmt::format("139000022{}4", 4 + pair);
    ++pair;
    for (const std::string& mobile : {inviter, newcomer}) {
      lumiko_.SignUp(mobile, kPassword);
      lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                   {mobile == inviter ? "小红" : "小蓝", mobile});
    }
    lumiko_->Sql(
        "INSERT INTO inviteBindings(userId, inviterId, boundAt) SELECT b.id, r.id, '2026-12-30' "
        "FROM users b, users r WHERE b.mobile = ? AND r.mobile = ?",
        {newcomer, inviter});
    lumiko_->AddFault({.on = status, .status = failure, .times = local::Fault::kAlways});
    EnterHallWithPassword(blue, newcomer, kPassword);
    blue.Until("试听课");
    CloseServerNotice(blue);
    blue.Until([&] { return !lumiko_->Requests(status).empty(); });
    blue.Advance(25s);
    EXPECT_EQ(std::ranges::count(blue.notices, std::string("请求结伴同行签到数据错误")), 1);
    EXPECT_FALSE(blue.Shows("结伴签到"));

    lumiko_->ClearFaults();
    blue.Until([&] {
      blue.Advance(1s);
      return blue.Shows("结伴签到");
    });
    Shot(blue, "invite-sign-entry-once-back");
    blue.Click("invitesignin");
    blue.UntilPage("SignInNewInvitee");
    blue.Stop();
  }
}

// A status that the service refuses, its sign-in run out among the refusals, is not asked for
// again: neither the open page nor the HUD's sign-in entry, which take the refusal as its answer,
// asks for it once more. A service too slow or too busy is asked again at the spacing, and the
// page's figures come once it answers.
TEST_P(LumikoInvite, AStatusThatTheServiceRefusesIsNotAskedForAgain) {
  struct Case {
    int status;
    bool refusal;
  };
  const local::RequestFilter status{.method = "GET", .target = "/together/index"};
  int pupil = 0;
  for (const Case& each : {Case{403, true}, Case{401, true}, Case{429, false}, Case{408, false}}) {
    SCOPED_TRACE(each.status);
    App& blue = StartOnAPhone();
    if (pupil == 0) PublishHall(lumiko_);
    const std::string mobile = fmt::format("1390000225{}", pupil++);
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '小蓝' WHERE mobile = ?", {mobile});
    lumiko_->AddFault({.on = status, .status = each.status, .times = local::Fault::kAlways});
    EnterHallWithPassword(blue, mobile, kPassword);
    blue.Until("试听课");
    CloseServerNotice(blue);
    blue.Until([&] { return !lumiko_->Requests(status).empty(); });
    host::ApplyFilters("InviteView.ShowPage");
    blue.UntilPage("Invite");
    blue.Until(
        [&] { return std::ranges::count(blue.notices, std::string("请求结伴同行数据错误")) > 0; });
    lumiko_->ClearRequests();
    for (int second = 0; second < 30; ++second) blue.Advance(1s);
    if (each.refusal) {
      EXPECT_THAT(lumiko_->Requests(status), testing::IsEmpty());
    } else {
      EXPECT_GE(lumiko_->Requests(status).size(), 2U);
    }
    EXPECT_EQ(std::ranges::count(blue.notices, std::string("请求结伴同行签到数据错误")), 1);
    EXPECT_EQ(std::ranges::count(blue.notices, std::string("请求结伴同行数据错误")), 1);

    if (each.refusal) {
      ExpectNotAskedOnceThePageIsClosed(blue, status);
    } else {
      lumiko_->ClearFaults();
      blue.Until([&] {
        blue.Advance(1s);
        return Use<lumiko::InviteModel>().statusKnown;
      });
    }
    blue.Stop();
    lumiko_->ClearFaults();
  }
}

// After a binding whose answer was lost the page reads the status once the service answers; a
// status that the service then refuses is that read's answer, not a reason to read it again at
// its spacing for the rest of the run.
TEST_P(LumikoInvite, AStatusRefusedAfterALostBindingIsNotAskedForWithoutEnd) {
  App& blue = StartOnAPhone();
  lumiko_.SignUp("13900002247", kPassword);
  lumiko_->Sql(
      "INSERT INTO inviteCodes(userId, code) SELECT id, '424247' FROM users WHERE mobile = "
      "'13900002247'");
  lumiko_.SignUp("13900002246", kPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小蓝' WHERE mobile = '13900002246'");
  PublishHall(lumiko_);
  EnterHallWithPassword(blue, "13900002246", kPassword);
  blue.Until("试听课");
  CloseServerNotice(blue);
  host::ApplyFilters("InviteView.ShowPage");
  blue.UntilPage("Invite");
  blue.Until([] { return Use<lumiko::InviteModel>().statusKnown; });

  const local::RequestFilter status{.method = "GET", .target = "/together/index"};
  lumiko_->AddFault({.on = status, .status = 403, .times = local::Fault::kAlways});
  lumiko_->AddFault({.on = {"POST", "/together"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->ClearRequests();
  blue.Type("friend_code", "424247");
  blue.Click("bind_code");
  blue.Until([&] {
    blue.Advance(1s);
    return !lumiko_->Requests(status).empty();
  });
  ExpectNotAskedOnceThePageIsClosed(blue, status);
}

// In the invitation-code activity, a reward claimed whose answer was lost shows itself claimed,
// and its coins on the bar, once the service answers again: no second claim is offered.
TEST_P(LumikoInvite, ACodeRewardWhoseAnswerWasLostShowsItselfClaimedOnceTheServiceAnswers) {
  App& old = SignedIn("13900002235", "小邀请");
  lumiko_->Sql(
      "UPDATE users SET createdAt = '2020-06-01T00:00:00.000Z' WHERE mobile = '13900002235'");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickNewInviteCode");
  old.UntilPage("InviteCode");
  old.Until([] { return !Use<lumiko::InviteCode>().invite_code.empty(); });
  const std::string code = Use<lumiko::InviteCode>().invite_code;
  App& newcomer = SignedIn("13900002236", "小新");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickNewInviteCode");
  newcomer.UntilPage("InviteCode");
  newcomer.Until("未绑定");
  newcomer.Type("band_code", code);
  newcomer.Click("invite_bind");
  newcomer.Until("已绑定好友：小邀请");

  lumiko_->AddFault(
      {.on = {"POST", "/invite-reward/store"}, .kind = local::Fault::Kind::LoseAnswer});
  newcomer.Click("invite_award_1");
  newcomer.Until([&] { return !lumiko_->Requests({"POST", "/invite-reward/store"}).empty(); });
  newcomer.Advance(3s);
  EXPECT_FALSE(newcomer.Shows("恭喜您领取成功"));
  // Any answer of the service is a sign that it is back.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  newcomer.UntilPage("NewFriendView");
  host::ClosePage("NewFriendView");
  newcomer.Until([&] {
    newcomer.Advance(1s);
    return newcomer.Shows("已领取");
  });
  newcomer.Until([] { return Wallet(1) == 200 && Wallet(2) == 10; });
  Shot(newcomer, "invite-code-lost-answer");
}

// A purchase in the friendship shop whose answer was lost: the gift that the service gave reaches
// the bar once it answers again.
TEST_P(LumikoInvite, AShopPurchaseWhoseAnswerWasLostStillReachesTheBar) {
  App& red = InTheShopWhosePurchaseAnswerIsLost("13900002237");
  red.Click("buy_1");
  red.Until([&] { return !lumiko_->Requests({"POST", "/together/convert"}).empty(); });
  // The page asks for its figures again at once; their answers are a sign that the service is
  // back.
  red.Until([] { return Wallet(1) == 100; });
  red.Until("我的友情币：0");
}

// The same with the service away for longer than a retry after the lost answer: once it is back
// the shop shows the balance that the purchase left.
TEST_P(LumikoInvite, AShopPurchaseWhoseAnswerWasLostShowsTheBalanceLeftAfterALongerOutage) {
  App& red = InTheShopWhosePurchaseAnswerIsLost("13900002238");
  lumiko_.GoDown();
  red.Click("buy_1");
  red.Until([&] { return !lumiko_->Requests({"POST", "/together/convert"}).empty(); });
  red.Advance(25s);
  lumiko_->ClearFaults();
  red.Until([&] {
    red.Advance(1s);
    return red.Shows("我的友情币：0");
  });
  red.Until([] { return Wallet(1) == 100; });
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoInvite, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
