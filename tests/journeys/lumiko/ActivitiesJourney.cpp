#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

constexpr char kPassword[] = "activity-22c";

class LumikoActivities : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoActivities, SignsTheCircleAndTheMonthAndBindsAnInvitationCode) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900002210", kPassword).empty());
  ASSERT_FALSE(lumiko_.SignUp("13900002211", kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小邀请' WHERE mobile = '13900002210'");
  lumiko_->Sql("UPDATE users SET nickname = '小新' WHERE mobile = '13900002211'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002210", kPassword);

  // The HUD's check-in button appears once the calendar has come.
  app.Until([] { return !host::ApplyFilters("SignInActivity.GetDataModel").IsNil(); });
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Until("第1天");
  Shot(app, "signin-day");
  app.Click("sign_1");
  app.UntilPage("EduMallPresent");
  app.Until("x50");
  Shot(app, "signin-present");
  EXPECT_EQ(Wallet(1), 50);
  app.Click("close_present");
  app.Until([] { return host::FindPage("SignInActivity_day") != nullptr; });
  EXPECT_FALSE(app.Shows("签到规则 >") && host::FindPage("SignInActivity_day") == nullptr);
  app.Click("show_tip");
  app.UntilPage("SignInActivity_tip");
  Shot(app, "signin-tip");
  app.Click("close_tip");

  // The monthly calendar: today signed, and marked on reopening.
  app.Click("open_month");
  app.UntilPage("SignInPage");
  Shot(app, "signin-month");
  app.Click("sign_today");
  app.UntilPage("Tips");
  app.Until("签到成功");
  Shot(app, "signin-month-tip");
  app.Click("close_signin");
  app.Click("ClickNewYearSignin");
  app.UntilPage("SignInActivity_day");
  app.Click("open_month");
  app.UntilPage("SignInPage");
  app.Until("本月已签到1天");
  app.Click("reward_1");
  app.UntilPage("SignInReward");
  Shot(app, "signin-month-reward");
  app.Click("close_reward");
  app.Click("close_signin");

  // The invitation code, taken by a second account.
  DismissServerNotice(app);
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("邀请有礼");
  auto& invite = Use<lumiko::InviteCode>();
  app.Until([&] { return !invite.invite_code.empty(); });
  const std::string code = invite.invite_code;
  Shot(app, "invite-code");
  app.Click("invite_qrcode");
  app.UntilPage("InviteQRCode");
  Shot(app, "invite-qrcode");
  app.Click("qrcode_close");
  app.Click("invite_close");

  App& friendApp = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  EnterHallWithPassword(friendApp, "13900002211", kPassword);
  DismissServerNotice(friendApp);
  friendApp.Click("ClickNewInviteCode");
  friendApp.UntilPage("InviteCode");
  friendApp.Until("未绑定");
  friendApp.Type("band_code", code);
  friendApp.Click("invite_bind");
  friendApp.Until("恭喜您绑定成功");
  friendApp.Until("已绑定好友：小邀请");
  Shot(friendApp, "invite-bound");
  friendApp.Click("invite_award_1");
  friendApp.Until("恭喜您领取成功");
  friendApp.Until([] { return Wallet(1) == 200 && Wallet(2) == 10; });
  friendApp.Until("已领取");
  Shot(friendApp, "invite-claimed");

  // The inviter sees the friend, and the first tier to claim.
  DismissServerNotice(app);
  app.Click("ClickNewInviteCode");
  app.UntilPage("InviteCode");
  app.Until("1. 小新");
  app.Click("invite_award_2");
  app.Until("恭喜您领取成功");
  app.Until([] { return Wallet(1) == 350; });
  Shot(app, "invite-inviter");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoActivities, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
