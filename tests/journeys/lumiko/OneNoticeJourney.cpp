#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil opens pages whose requests find no service. A page that explains such a failure in its
// own words shows those words alone, in place of the general notice that the service could not
// be reached: one failure is one notice on the screen.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900005151";
constexpr char kPassword[] = "notice-51";

struct Road {
  const char* shot;
  std::function<void(App&)> open;
  /// The page's own words for the failure.
  const char* told;
  const char* page;
};

class LumikoOneNotice : public Journey {
 protected:
  LumikoLocal lumiko_;
};

TEST_F(LumikoOneNotice, AFailureThatAPageExplainsIsOneNoticeOnEachRoad) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, false)));
  Use<gui::Screen>().Resize({1920, 1080});
  ASSERT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
  lumiko_->Sql("UPDATE users SET nickname = '小通' WHERE mobile = ?", {kMobile});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });

  const Road roads[] = {
      {.shot = "older-centre",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage"); },
       .told = "获取用户信息失败",
       .page = "UserInfo"},
      {.shot = "older-centre-levels",
       .open = [](App&) { host::ApplyFilters("Mod.Lumiko.UserInfoPage.ShowPage"); },
       .told = "获取学科等级详情失败",
       .page = "UserInfo"},
      {.shot = "older-rank",
       .open =
           [](App&) {
             host::ApplyFilters("Mod.Lumiko.RankPage.ShowPage", {1, true});
           },
       .told = "获取活动列表失败",
       .page = "RankPage"},
      {.shot = "personal-centre",
       .open = [](App& on) { on.Click("ClickAvatar"); },
       .told = "获取用户信息失败",
       .page = "NewUserInfo"},
      {.shot = "upgrade-code",
       .open =
           [](App& on) {
             host::ApplyFilters("Mod.Lumiko.HUD.ClickUpBtn");
             on.UntilPage("AccountUp");
             on.Type("account", "13900005152");
             on.Click("GetMobileCodeBtn");
           },
       .told = "获取验证码失败",
       .page = "AccountUp"},
  };
  // The notices on the screen that tell of a failure, the page's own or the general one.
  const auto failureNotices = [&] {
    return std::ranges::count_if(Use<host::Notices>().Shown(), [&](const host::Notice& notice) {
      return notice.text == lumiko::api::kUnreachableNotice ||
             std::ranges::any_of(roads, [&](const Road& road) { return notice.text == road.told; });
    });
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.shot);
    lumiko_.Stop();
    app.notices.clear();
    road.open(app);
    app.UntilPage(road.page);
    // The request layer tries again a few times before the page hears of the failure.
    app.Until([&] {
      app.Advance(std::chrono::milliseconds(200));
      return std::ranges::count(app.notices, std::string(road.told)) > 0;
    });
    EXPECT_EQ(failureNotices(), 1) << "one failure, one notice";
    app.Shot(std::string("lumiko-one-notice-") + road.shot);
    lumiko_.Restart();
    host::ClosePage(road.page);
    app.UntilClosed(road.page);
    // The notices of this road go before the next is taken.
    app.Advance(std::chrono::seconds(4));
  }
}

}  // namespace
}  // namespace tovimar::test
