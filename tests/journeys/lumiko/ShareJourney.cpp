#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/fs/Files.h"
#include "engine/gui/Image.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/ui/PageManager.h"
#include "host/world/DownloadWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil on a phone shares what she has: a skin from her personal centre, her home's picture and
// the poster of a world, with the education service there and while it is away.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kMobile[] = "13900005301";
constexpr char kPassword[] = "share-53";

class LumikoShare : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& InTheHall() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height},
                      {kMobile, kPassword, "小享"});
    return app;
  }

  /// The shares handed to the phone's share sheet.
  static std::vector<lumiko::NativeBridge::Call> Shares() {
    std::vector<lumiko::NativeBridge::Call> shares;
    for (const auto& call : Use<lumiko::NativeBridge>().Calls()) {
      if (call.className == lumiko_common::Share::kJavaClass) shares.push_back(call);
    }
    return shares;
  }

  /// The phone's share sheet reports back.
  static void ShareAnswers() {
    Use<lumiko::NativeBridge>().Deliver(lumiko_common::Share::kJavaClass,
                                        R"(onResult_{"platform":"WEIXIN"})");
  }

  /// The box of the popup's light blue stage in a picture, in its pixels.
  static gui::Rect StageIn(const gui::Image& picture) {
    int left = picture.Width();
    int top = picture.Height();
    int right = -1;
    int bottom = -1;
    const auto near = [](int a, int b) { return std::abs(a - b) <= 10; };
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const gui::Color c = gui::ToColor(picture.Pixels()[y * picture.Width() + x]);
        if (!near(c.r, 0xdf) || !near(c.g, 0xf3) || !near(c.b, 0xff)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return {static_cast<double>(left), static_cast<double>(top),
            static_cast<double>(right - left + 1), static_cast<double>(bottom - top + 1)};
  }

  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  static void OpenOwnSkins(App& app) {
    app.Click("ClickChange");
    app.UntilPage("NewUserInfo");
    app.Until("阳光少年");
    app.Click("skin_item_1");
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-share-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
};

// The skin worn from the start, shared from the centre: the popup stands clear of the phone's
// controls, its picture is taken without its buttons, and the sheet gets it.
TEST_P(LumikoShare, ASkinFromTheCentreIsSharedAsAPictureOfItsPopup) {
  App& app = InTheHall();
  OpenOwnSkins(app);
  app.Click("skin_share");
  app.UntilPage("ShareSkin");
  app.Until("分享我的皮肤");
  app.Advance(500ms);
  Shot(app, "skin-popup");
  // While the picture is looked for in the cloud, the progress box stands over the popup, which
  // waits under it.
  lumiko_->AddFault({.on = {"HEAD", "/cumulo/"}, .kind = local::Fault::Kind::Hold});
  app.Click("share_skin");
  app.UntilPage(host::DownloadWorld::kPageName);
  app.Advance(500ms);
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  EXPECT_FALSE(app.GetDriver().Find("close_share_skin"));
  Shot(app, "skin-preparing");
  lumiko_->ReleaseHeld();
  app.Until([] { return Shares().size() == 1; });
  const std::string picture = lumiko::ShareSkin::LocalPicture(lumiko::ShareSkin::Held().shareId);
  ASSERT_TRUE(fs::Exists(picture));
  // The popup's stage, 488 by 448 on the design canvas, keeps its size and shape in the picture.
  {
    const auto taken = gui::Image::Load(picture);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Width(), 1920);
    EXPECT_EQ(taken->Height(), 1080);
    const gui::Rect stage = StageIn(*taken);
    EXPECT_NEAR(stage.width, 488, 16);
    EXPECT_NEAR(stage.height, 448, 16);
  }
  if (const char* shots = std::getenv("TOVIMAR_SHOTS")) {
    (void)fs::Copy(picture,
                   fmt::format("{}/lumiko-share-skin-picture-{}.jpg", shots, GetParam().name));
  }
  ShareAnswers();
  app.Until([] { return !Use<lumiko::ShareApp>().bShare; });
  app.Click("close_share_skin");
  app.UntilClosed("ShareSkin");
  Shot(app, "skin-shared");
}

// The home's picture: the first share takes it and makes it the cover, the next shares the cover.
TEST_P(LumikoShare, TheHomesPictureIsTakenOnceAndSharedFromAPhone) {
  App& app = InTheHall();
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return lumiko.isHome && !lumiko.isLoadingHome && Use<host::Game>().IsStarted();
  });
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Advance(1s);
  app.Click("share");
  app.UntilPage("Homesocial_share");
  Shot(app, "home-share");
  // With the service away the picture cannot become the cover: nothing is shared, and the child
  // is told.
  lumiko_.Stop();
  app.Advance(4s);
  app.Click("share_go");
  app.Until([&] { return std::ranges::count(app.notices, "获取上传凭证失败") == 1; });
  EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U) << "one failure, one notice";
  app.Advance(1s);
  EXPECT_TRUE(Shares().empty());
  EXPECT_FALSE(Use<lumiko::HomeSocial>().had_home_cover);
  Shot(app, "home-share-away");
  lumiko_.Restart();
  if (!host::FindPage("Homesocial_share")) {
    app.Click("share");
    app.UntilPage("Homesocial_share");
  }
  app.Click("share_go");
  app.Until([] { return Shares().size() == 1; });
  EXPECT_TRUE(Use<lumiko::HomeSocial>().had_home_cover);
  ShareAnswers();
  app.Until([] { return !Use<lumiko::ShareApp>().bShare; });
  Shot(app, "home-shared");
}

// A world's poster on a phone, asked for while the service is away: the popup says that it did
// not come instead of loading for ever, shows it by itself once the service is back, quietly and
// asking once while a slow answer is on its way, and the share press shares it.
TEST_P(LumikoShare, AWorldsPosterThatDidNotComeSaysSoAndComesOnceTheServiceIsBack) {
  App& app = InTheHall();
  lumiko_.Stop();
  const std::int64_t before = Told(app);
  host::ApplyFilters("Mod.Lumiko.ShareApp.ShowPage", {1});
  app.UntilPage("ShareApp");
  app.Until([&] { return Told(app) > before; });
  app.Until("海报暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("海报加载中..."));
  Shot(app, "poster-away");
  const std::vector<std::string> told = app.notices;

  lumiko_.Restart();
  AskedOnceWhileTheAnswerIsSlow(app, lumiko_, "/posters/show");
  app.Until([&] {
    app.Advance(1s);
    return !host::FindPage("ShareApp")->GetValue("poster").TextOr().empty();
  });
  EXPECT_FALSE(app.Shows("海报暂时获取不到，请稍后再试"));
  EXPECT_EQ(app.notices, told) << "told again of the failure";
  EXPECT_TRUE(Shares().empty()) << "shared with no press";
  Shot(app, "poster-back");
  app.Click("share_poster");
  app.Until([] { return Shares().size() == 1; });
  EXPECT_THAT(Shares().back().fields["image"].TextOr(), testing::HasSubstr("posters/main.jpg"));
  ShareAnswers();
  app.Advance(1s);
  Shot(app, "poster");
  app.Click("close_share");
  app.UntilClosed("ShareApp");

  // The older share page says what to share and closes.
  host::ApplyFilters("Mod.Lumiko.SharePage.ShowPage");
  app.UntilPage("SharePage");
  app.Until("把澜苔乡分享给好友，一起边玩边学吧！");
  Shot(app, "share-older");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("share_close");
  app.UntilClosed("SharePage");
}

// The hall's poster shared to WeChat is counted where the service keeps the counts, at the start
// of the share and at its result; a poster whose answer the service took with it when it stopped
// is told, starts no share and leaves the press free for the next try.
TEST_P(LumikoShare, AHallPosterIsCountedAtItsStartAndResultAndALostOneLeavesThePressFree) {
  App& app = InTheHall();
  host::ApplyFilters("Mod.Lumiko.ShareApp.ShowPage", {1});
  app.UntilPage("ShareApp");
  app.Until([] { return !host::FindPage("ShareApp")->GetValue("poster").TextOr().empty(); });

  const local::RequestFilter poster{"GET", "/posters/show"};
  lumiko_->AddFault({.on = poster, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  const std::int64_t before = Told(app);
  app.Click("share_poster");
  app.Until([&] { return !lumiko_->Requests(poster).empty(); });
  lumiko_.Stop();
  app.Until([&] { return Told(app) > before; });
  app.Advance(1s);
  EXPECT_TRUE(Shares().empty());
  Shot(app, "poster-lost");

  lumiko_.Restart();
  app.Click("share_poster");
  app.Until([] { return Shares().size() == 1; });
  for (const char* step : {"onStart", "onResult"}) {
    Use<lumiko::NativeBridge>().Deliver(lumiko_common::Share::kJavaClass,
                                        fmt::format(R"({}_{{"platform":"WEIXIN"}})", step));
  }
  const auto& rows = lumiko::ClickStatistics::ClickInfo();
  std::vector<std::int64_t> expected;
  for (const std::size_t row : {81U, 82U, 75U}) expected.push_back(rows[row - 1].track_id);
  std::vector<std::int64_t> counted;
  app.Until([&] {
    counted.clear();
    for (const auto& request : lumiko_->Requests({"POST", "/users/track"})) {
      const std::int64_t id = request.Json()["track_id"].ToInteger().value_or(0);
      if (std::ranges::find(expected, id) != expected.end()) counted.push_back(id);
    }
    return counted.size() >= expected.size();
  });
  EXPECT_EQ(counted, expected);
  app.Click("close_share");
  app.UntilClosed("ShareApp");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoShare, kTouchProfiles, ProfileName);

}  // namespace
}  // namespace tovimar::test
