#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/SignedIn.h"

// From the account page: a pupil on a phone buys a skin with coins, shares it twice (the first
// share stores a picture of the popup, the second finds it stored) and wears it, and the other
// pupil in the shared world sees the new figure; on a computer sharing opens the notice.

namespace tovimar::test {
namespace {

constexpr char kAstronaut[] = "character/CC/artwar/movie/astronaut.x";

class LumikoSkins : public LumikoOnlineScreens {
 protected:
  std::size_t Sent(std::string_view method) {
    return lumiko_->Requests({std::string(method), "/game/skinshot/"}).size();
  }

  /// The phone's share sheet reports back.
  static void ShareAnswers() {
    Use<lumiko::NativeBridge>().Deliver(lumiko_common::Share::kJavaClass,
                                        R"(onResult_{"platform":"WEIXIN"})");
  }

  /// A pupil with 5000 coins chooses the astronaut on the skins page and is asked to pay its 3000;
  /// the purchase's answer will be lost on its way back.
  App& AskedToPayForTheAstronautWhoseAnswerIsLost(const std::string& mobile) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    const std::string password = "secret-" + mobile;
    lumiko_.SignUp(mobile, password);
    lumiko_->Sql("UPDATE users SET nickname = '安安' WHERE mobile = ?", {mobile});
    lumiko_->Sql(
        "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 5000 FROM users WHERE "
        "mobile = ?",
        {mobile});
    PublishHall(lumiko_);
    EnterHallWithPassword(app, mobile, password);
    CloseServerNotice(app);
    app.Until([] { return Wallet(1) == 5000; });
    OpenSkins(app);
    app.Until("宇航员");
    app.Click("skin_item_4");
    app.Until("3000");
    app.Click("skin_buy");
    app.UntilPage("UnlockConfirmModal");
    lumiko_->AddFault({.on = {"POST", "/shop/purchase"}, .kind = local::Fault::Kind::LoseAnswer});
    return app;
  }

  static void OpenSkins(App& app) {
    app.Activate();
    OpenSkinsFromTheMenu(app);
  }
};

TEST_P(LumikoSkins, APupilBuysSharesAndWearsASkinAndTheOtherSeesIt) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002221", .nickname = "安安"}, {{"platform", "android"}});
  App& bo = Pupil({.mobile = "13900002222", .nickname = "波波"});
  const Value annId = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002221'")[0]["id"];
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 5000)", {annId});
  ann.Activate();
  lumiko::CommonFunc::GetServerMoney();
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });

  // Over the titles, which the menu leads to the skins over too: the purchase's answers open
  // above the skins.
  ann.Activate();
  lumiko::Title::ShowPage();
  ann.UntilPage("TitlePage");
  OpenSkins(ann);
  ann.Until("宇航员");
  ann.Until("1/2");
  Shot(ann, "skins");
  ann.Click("skin_item_4");
  ann.Until("3000");
  Shot(ann, "skins-chosen");
  ann.Click("skin_buy");
  ann.UntilPage("UnlockConfirmModal");
  ann.Until("确定解锁【宇航员】吗？");
  Shot(ann, "skins-unlock");
  // 再想想 buys nothing; asked again, the question comes back.
  ann.Click("unlock_cancel");
  ann.UntilClosed("UnlockConfirmModal");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE userId = ? AND currencyId = 1",
                         {annId})[0]["amount"],
            Value(5000));
  ann.Click("skin_buy");
  ann.UntilPage("UnlockConfirmModal");
  ann.Click("unlock_pay_1");
  ann.Until("解锁成功");
  ann.UntilPage("ShareSkin");
  ann.Until("恭喜获得新皮肤");
  Shot(ann, "skin-share");
  ann.Until("2000");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE userId = ? AND currencyId = 1",
                         {annId})[0]["amount"],
            Value(2000));
  // The HUD's money bar, opened anew on the purchase's answer, keeps its place in the HUD, below
  // the pages that cover it.
  const auto moneyBar = [] {
    for (const auto& page : Use<host::PageManager>().Pages()) {
      if (page->TemplatePath().ends_with("MainMoney.html")) return page;
    }
    return std::shared_ptr<host::Page>();
  };
  ASSERT_TRUE(moneyBar());
  EXPECT_LT(moneyBar()->Params().zOrder, host::FindPage("TitlePage")->Params().zOrder);

  // The first share stores a picture of the popup, without its buttons.
  ann.Click("share_skin");
  ann.Until([] { return !Use<lumiko::NativeBridge>().Calls().empty(); });
  EXPECT_EQ(Sent("HEAD"), 1u);
  EXPECT_EQ(Sent("PUT"), 1u);
  const auto& shared = Use<lumiko::NativeBridge>().Calls().back();
  EXPECT_EQ(shared.className, lumiko_common::Share::kJavaClass);
  EXPECT_THAT(shared.fields["image"].TextOr(),
              testing::HasSubstr("skincharacter_CC_artwar_movie_astronaut_x.jpg?update="));
  const std::string picture = lumiko::ShareSkin::LocalPicture(lumiko::ShareSkin::Held().shareId);
  ASSERT_TRUE(fs::Exists(picture));
  if (const char* shots = std::getenv("TOVIMAR_SHOTS")) {
    (void)fs::Copy(picture,
                   fmt::format("{}/lumiko-skin-share-picture-{}.jpg", shots, GetParam().size));
  }
  ShareAnswers();
  ann.Until([] { return !Use<lumiko::ShareApp>().bShare; });
  // The second finds it stored.
  ann.Click("share_skin");
  ann.Until([] { return Use<lumiko::NativeBridge>().Calls().size() == 2; });
  EXPECT_EQ(Sent("HEAD"), 2u);
  EXPECT_EQ(Sent("PUT"), 1u);
  ShareAnswers();
  ann.Click("close_share_skin");
  ann.UntilClosed("ShareSkin");

  ann.Click("skin_wear");
  ann.Until("【宇航员】更换成功");
  ann.Until("已穿戴");
  Shot(ann, "skins-worn");
  EXPECT_EQ(host::PlayerController::GetMainAssetPath(), kAstronaut);
  EXPECT_EQ((*Use<host::UserRecord>().info)["ext_data"]["player_info"]["asset"], Value(kAstronaut));
  // Back on the pages below, the HUD lies dimmed beneath them, its money bar too.
  ann.Click("skin_close");
  ann.UntilClosed("SkinPage");
  ann.Advance(1s);
  Shot(ann, "skins-closed");
  PlayUntil(bo, [] { return Other("安安")->GetMainAssetPath() == kAstronaut; });
  bo.Activate();
  Shot(bo, "skins-seen");

  // On a computer sharing tells where it works.
  OpenSkins(bo);
  bo.Until("阳光少年");
  bo.Click("skin_item_1");
  bo.Click("skin_share");
  bo.UntilPage("ShareSkin");
  bo.Click("share_skin");
  bo.UntilPage("SharePC");
  Shot(bo, "skin-share-desktop");
  EXPECT_EQ(Sent("HEAD"), 2u);
  bo.Click("close_pc");
  bo.UntilClosed("SharePC");
  bo.Click("close_share_skin");

  // A skin that the service refuses to put on is taken off again, and the tip says why; the
  // other pupil never sees it.
  const std::string before = host::PlayerController::GetMainAssetPath();
  lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                     .status = 403,
                     .body = R"({"code":403,"message":"这个皮肤暂时不能穿戴","data":null})"});
  bo.Click("skin_item_3");
  bo.Click("skin_wear");
  bo.Until("这个皮肤暂时不能穿戴");
  Shot(bo, "skins-refused");
  EXPECT_FALSE(bo.Shows("【学院风】更换成功")) << "a refused skin was said to be worn";
  EXPECT_EQ(host::PlayerController::GetMainAssetPath(), before);
  bo.Click("skin_close");
  bo.UntilClosed("SkinPage");
  for (int second = 0; second < 3; ++second) {
    bo.Advance(1s);
    ann.Advance(1s);
  }
  ann.Activate();
  EXPECT_EQ(Other("波波")->GetMainAssetPath(), before);

  // One that finds no service is worn here and waits for it: one notice says so, and nothing says
  // that it was changed.
  lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  OpenSkins(bo);
  bo.Until("阳光少年");
  bo.Click("skin_item_3");
  bo.Click("skin_wear");
  bo.Until("网络开小差了，【学院风】会在网络恢复后保存");
  bo.Advance(500ms);
  EXPECT_EQ(Use<host::Notices>().Shown().size(), 1U);
  EXPECT_FALSE(Use<lumiko::Tips>().IsOpen()) << Use<lumiko::Tips>().Content();
  Shot(bo, "skins-worn-away");
}

// A skin bought whose answer was lost: the service took the price and gave the skin, so once it
// answers again the bar shows its wallet and the page the skin owned, and no second purchase is
// offered.
TEST_P(LumikoSkins, ASkinBoughtWhoseAnswerWasLostShowsItselfOwnedOnceTheServiceAnswers) {
  App& app = AskedToPayForTheAstronautWhoseAnswerIsLost("13900002223");
  app.Click("unlock_pay_1");
  app.Until([&] { return !lumiko_->Requests({"POST", "/shop/purchase"}).empty(); });
  app.Advance(4s);
  // Any answer of the service is a sign that it is back.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  app.UntilPage("NewFriendView");
  host::ClosePage("NewFriendView");
  app.Until([] { return Wallet(1) == 2000; });
  app.Until([&] {
    app.Advance(1s);
    return !app.GetDriver().Find("skin_buy");
  });
  Shot(app, "skin-lost-answer");
}

// The same with the service away for longer than a retry after the lost answer: once it is back
// the page lists the skins again, the bought one owned.
TEST_P(LumikoSkins, ASkinBoughtWhoseAnswerWasLostShowsItselfOwnedAfterALongerOutage) {
  App& app = AskedToPayForTheAstronautWhoseAnswerIsLost("13900002224");
  lumiko_.GoDown();
  app.Click("unlock_pay_1");
  app.Until("出错啦");
  app.Advance(25s);
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("宇航员") && !app.GetDriver().Find("skin_buy");
  });
  app.Until([] { return Wallet(1) == 2000; });
  Shot(app, "skin-lost-answer-outage");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoSkins, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
