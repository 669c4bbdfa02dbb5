/*
 * Checks the skin shop from price records to wearing a bought skin, and the popup that shares a
 * skin as a picture. Prices and share ids are tested on plain records; the rest signs in to a
 * local service, loads the list through Skin and follows tips, pages and recorded requests. Skin,
 * ShareSkin and ShareApp keep their state between calls, so a test loads before it selects,
 * selects before it buys or wears, and opens the popup before it shares. Loads and purchases are
 * answered later, which is why tests wait on requestLock or on the tip. Faults put into the
 * service stand for refusals, lost answers and late ones.
 */
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Skin.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/fs/Files.h"
#include "host/core/Filters.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// The model of skin 4, the one bought and worn below.
constexpr char kAstronaut[] = "character/CC/artwar/movie/astronaut.x";

// WithPrices is static and gets its whole input as a record, so no account is signed in here.
class SkinPrices : public test::RuntimeTest {};

// The prices of a shop entry become "currency" and "currency_two", and "pay_methods" tells how
// many ways to pay they offer.
TEST_F(SkinPrices, EachShopEntryGetsItsPriceRecordsAndPayMethods) {
  // Wraps a shop entry in an item, the shape in which the list delivers it.
  const auto priced = [](Record shop) {
    return Skin::WithPrices(Record{{"id", 1}, {"prop_shop", std::move(shop)}});
  };
  const Value both = priced(
      {{"id", 7}, {"currency_id", 1}, {"price", 300}, {"currency_id_two", 2}, {"price_two", 3}});
  EXPECT_EQ(both["pay_methods"], Value(2));
  EXPECT_EQ(both["currency"]["num"], Value(300));
  EXPECT_EQ(both["currency"]["index"], Value(1));
  EXPECT_EQ(both["currency_two"]["id"], Value(2));
  EXPECT_EQ(both["currency_two"]["index"], Value(2));
  EXPECT_NE(both["currency"]["currency_icon"].TextOr(),
            both["currency_two"]["currency_icon"].TextOr());

  EXPECT_EQ(priced({{"currency_id", 1}, {"price", 5}})["pay_methods"], Value(1));
  // Only a second price: it is kept, but counts as no way to pay.
  const Value second = priced({{"currency_id_two", 2}, {"price_two", 9}});
  EXPECT_EQ(second["pay_methods"], Value(0));
  EXPECT_TRUE(second["currency"].IsNil());
  EXPECT_EQ(second["currency_two"]["num"], Value(9));
  // A currency without icon, and an item without a shop entry.
  EXPECT_TRUE(priced({{"currency_id", 4}, {"price", 1}})["currency"]["currency_icon"].IsNil());
  // Without a shop entry pay_methods stays nil, unlike the 0 of an entry that has just a second
  // price.
  const Value plain = Skin::WithPrices(Record{{"id", 2}});
  EXPECT_TRUE(plain["currency"].IsNil() && plain["currency_two"].IsNil() &&
              plain["pay_methods"].IsNil());
}

// An id ends up in a file name and an object key, so slashes and dots turn into underscores while
// the case of letters is kept.
TEST(SkinShareIds, PathsNamesAndNeither) {
  EXPECT_EQ(ShareSkin::ShareIdOf(Record{{"item_path", "character/CC/02human/paperman/boy01.x"}}),
            "character_CC_02human_paperman_boy01_x");
  // Without a path the name makes the id, so two such skins do not share one picture.
  const std::string first = ShareSkin::ShareIdOf(Record{{"item_name", "小小探险家"}});
  const std::string second = ShareSkin::ShareIdOf(Record{{"item_name", "魔法师"}});
  EXPECT_THAT(first, testing::StartsWith("name_"));
  EXPECT_NE(first, second);
  // The Chinese name itself must not appear in the id: nothing but lower-case letters, digits and
  // underscores is left.
  EXPECT_EQ(first.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos);
  // With neither path nor name the id is empty, and the object is then named without one. With an
  // id, the id stands between "skin" and ".jpg".
  EXPECT_EQ(ShareSkin::ShareIdOf(Record{}), "");
  EXPECT_EQ(ShareSkin::ObjectName(""), "skin.jpg");
}

/// The tip on screen, or "" for none.
std::string Tip() {
  const auto page = host::FindPage("Tips");
  return page ? page->GetText("content") : std::string();
}

// Signs in to a fresh account and catches the two filters through which statistics and shares
// leave the module.
class SkinsTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    SignUp("13800002221", "skins-1");
    const common::Reply reply = test::Await<common::Reply>([&](auto done) {
      Use<LumikoServiceSession>().LoginWithPwd("13800002221", "skins-1", done);
    });
    ASSERT_TRUE(Use<LumikoServiceSession>().LoginResponse(reply));
    // Read after the login, which fills the user record; the tests use it as the key of their rows
    // in the service's wallets table.
    user_ = *Use<host::UserRecord>().id;
    owner_.Keep(Use<host::Filters>().AddFilter("ClickStatistics", [this](Args arguments) {
      tracks_.push_back(arguments[0]["track_id"].ToInteger().value_or(0));
    }));
    // Takes the place of the platform's share dialog: it notes the picture's address and reports
    // success at once, so a share can run to its end.
    owner_.Keep(
        Use<host::Filters>().AddFilter("Mod.LumikoCommon.Share.fire", [this](Args arguments) {
          shared_.push_back(arguments[1]["image"].TextOr());
          arguments[2]["onResult"].Call({R"({"platform": "WEIXIN"})"});
        }));
  }

  // Loads the list anew and waits for the answer. The lock is cleared first, because a load asked
  // for while it is set sends nothing.
  void Load() {
    Skin& skin = Use<Skin>();
    skin.StaticInit();
    skin.requestLock = false;
    skin.GetSkinItems(skin.search_params, true);
    WaitUntil([&] { return !skin.requestLock; });
  }

  // Looks the item up in the present list, so a test sees what the last load or purchase left
  // there. Gives nil for an id not on the loaded page.
  Value Item(std::int64_t id) {
    for (const Value& item : Use<Skin>().item_list) {
      if (item["id"] == Value(id)) return item;
    }
    return {};
  }

  // Counts since the last ClearRequests(). The path may be just a beginning: "/cumulo/" counts
  // requests for any object below it.
  std::size_t Sent(std::string_view method, std::string_view path) {
    return lumiko_->Requests({std::string(method), std::string(path)}).size();
  }

  // The balance in the client's store, which is separate from the service's wallets table; 0 when
  // there is no row for currency 1.
  std::int64_t Coins() {
    for (const Value& row : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return 0;
  }

  std::int64_t user_ = 0;
  Lifetime owner_;
  std::vector<std::int64_t> tracks_;
  std::vector<std::string> shared_;
};

TEST_F(SkinsTest, ListsAPageAndATabChosenDuringALoadDropsTheEarlierAnswer) {
  Skin& skin = Use<Skin>();
  Load();
  // One page: 8 of the 10 skins that the pagination reports.
  ASSERT_EQ(skin.item_list.size(), 8u);
  EXPECT_EQ(skin.items_pagination["total"], Value(10));
  EXPECT_EQ(Item(4)["pay_methods"], Value(2));
  EXPECT_EQ(Item(1)["is_owned"], Value(1));
  EXPECT_EQ(Item(4)["is_owned"], Value(0));

  // A list answer without pages.
  lumiko_->AddFault(
      {.on = {"GET", "/skins"}, .status = 200, .body = R"({"code": 200, "data": [{"id": 1}]})"});
  // The former pagination must not survive an answer that has none; it becomes an empty record.
  Load();
  EXPECT_EQ(skin.items_pagination, Value(Record{}));

  // Clearing while a load is on its way sends nothing; that answer fills the list.
  lumiko_->ClearRequests();
  // Holding the answer keeps requestLock set, so the next call meets a load that is still on its
  // way.
  lumiko_->AddFault({.on = {"GET", "/skins"}, .kind = local::Fault::Kind::Hold});
  skin.GetSkinItems(skin.search_params, true);
  ASSERT_TRUE(RunUntil([&] { return Sent("GET", "/skins") == 1; }));
  skin.GetSkinItems(skin.search_params, true);
  // The tab chosen again: the window clears the mark and loads anew.
  skin.StaticInit();
  // Without this the call below would be swallowed like the one before. With it a second request
  // goes out while the first is still held.
  skin.requestLock = false;
  skin.GetSkinItems(skin.search_params, true);
  lumiko_->ReleaseHeld();
  WaitUntil([&] { return !skin.requestLock; });
  // Gives the released older answer time to arrive too. Two requests were sent, yet the list has 8
  // items and not 16, so one of the answers was dropped.
  Settle();
  EXPECT_EQ(Sent("GET", "/skins"), 2u);
  EXPECT_EQ(skin.item_list.size(), 8u);

  // The filters go into the query.
  skin.search_params = Record{{"gender", 3}, {"is_owned", "0"}};
  skin.GetSkinItems(skin.search_params, true);
  WaitUntil([&] { return !skin.requestLock; });
  // The shop's two and the calendars' two, neither given yet.
  ASSERT_EQ(skin.item_list.size(), 4u);
  EXPECT_EQ(skin.item_list[0]["id"], Value(4));
  EXPECT_EQ(skin.item_list[1]["id"], Value(5));
}

TEST_F(SkinsTest, ThePersonalCentresTabShowsTheListInItsOwnSubPage) {
  Skin::Register(owner_);
  const auto tab = host::ShowPage({.url = Skin::kPage, .name = "DressUpTab"});
  // A lock left over from another load must not stop the tab from filling; choosing the tab has to
  // clear it.
  Use<Skin>().requestLock = true;
  host::ApplyFilters("Mod.Lumiko.Skin.ChooseTab", {Value(std::shared_ptr<Object>(tab))});
  WaitUntil([&] { return tab->GetValue("skinRows").Items().size() == 8; });
  EXPECT_EQ(tab->GetValue("embedded"), Value(true));
  // From now on Skin works on the page it was handed, not on a page of its own.
  EXPECT_EQ(Use<Skin>().GetPageCtrl(), tab);
}

// The service can refuse in the body of an answer with status 200, so the code inside decides, not
// the HTTP status.
TEST_F(SkinsTest, APurchaseRefusedInsideASuccessStatusChangesNothing) {
  Skin& skin = Use<Skin>();
  Load();
  // Enough for the price of skin 4, so the refusal comes from the fault and not from the balance.
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 5000)", {user_});
  skin.SelectItem(Item(4));
  // UnlockItem() pays with active_price, which is chosen separately because an item may have two
  // prices.
  skin.active_price = skin.active_item["currency"];
  lumiko_->AddFault({.on = {"POST", "/shop/purchase"},
                     .status = 200,
                     .body = R"({"code": 409, "message": "库存不足"})"});
  skin.UnlockItem();
  WaitUntil([&] { return Tip() == "库存不足"; });
  EXPECT_EQ(Item(4)["is_owned"], Value(0));
  EXPECT_EQ(skin.active_item["is_owned"], Value(0));
  // The skin is remembered as the one being unlocked even though the purchase failed; ownership is
  // what must not change.
  EXPECT_EQ(skin.unlock_item["id"], Value(4));
  EXPECT_EQ(host::FindPage("ShareSkin"), nullptr);

  // No answer at all.
  lumiko_->AddFault({.on = {"POST", "/shop/purchase"}, .kind = local::Fault::Kind::Drop});
  skin.UnlockItem();
  WaitUntil([&] { return Tip() == "出错啦"; });
  // The service's own refusal.
  skin.SelectItem(Item(6));
  // The faults above are used up, so this purchase reaches the service's own check of the balance.
  skin.active_price = skin.active_item["currency_two"];
  skin.UnlockItem();
  WaitUntil([&] { return Tip() == "澜苔券不足"; });
}

TEST_F(SkinsTest, ABoughtSkinIsOwnedPaidForSharedAtOnceAndWorn) {
  Skin& skin = Use<Skin>();
  // The balance is set on both sides: the service checks its table, and the client's copy is what
  // Coins() reads afterwards.
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 5000)", {user_});
  CommonFunc::UpdateLocalMoney(List{Record{{"currency_id", 1}, {"amount", 5000}}});
  Load();
  skin.SelectItem(Item(4));
  skin.active_price = skin.active_item["currency"];
  skin.UnlockItem();
  WaitUntil([&] { return Tip() == "解锁成功"; });
  // The tip can come before the list is loaded again, so the items are read after the lock is
  // released as well.
  WaitUntil([&] { return !skin.requestLock; });
  EXPECT_EQ(Item(4)["is_owned"], Value(1));
  EXPECT_EQ(skin.unlock_item["id"], Value(4));
  EXPECT_EQ(skin.active_item["is_owned"], Value(1));
  // 5000 less the price of 3000, in the store here and in the service's table below.
  EXPECT_EQ(Coins(), 2000);
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE userId = ? AND currencyId = 1",
                         {user_})[0]["amount"],
            Value(2000));
  // The popup shows the skin; the caller's numeric id stays the item's.
  ASSERT_NE(host::FindPage("ShareSkin"), nullptr);
  EXPECT_EQ(ShareSkin::Held().item["id"], Value(4));
  EXPECT_EQ(ShareSkin::Held().shareId, "character_CC_artwar_movie_astronaut_x");
  // One track for the one skin the popup showed.
  EXPECT_EQ(tracks_, std::vector<std::int64_t>{31});
  // Every later load previews the skin bought last, whichever is chosen.
  skin.ShowPage();
  skin.SelectItem(Item(5));
  EXPECT_EQ(host::FindPage("SkinPage")->GetValue("SkinPreview_assetfile"),
            Value("character/CC/artwar/movie/wizard.x"));
  // Skin 5 is selected, but the reload goes back to the preview of unlock_item, which is still
  // skin 4.
  skin.GetSkinItems(skin.search_params, true);
  WaitUntil([&] { return !skin.requestLock; });
  EXPECT_EQ(host::FindPage("SkinPage")->GetValue("SkinPreview_assetfile"), Value(kAstronaut));
  skin.SelectItem(Item(4));
  // Bought before: refused by the service.
  skin.UnlockItem();
  WaitUntil([&] { return Tip() == "你已经拥有这个皮肤了"; });

  // The player's look changes at once, before the service has answered; the tip and is_used follow
  // with the answer.
  skin.UseItem();
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(),
            std::optional<std::string>("character/CC/artwar/movie/astronaut.x"));
  WaitUntil([&] { return Tip() == "【宇航员】更换成功"; });
  WaitUntil([&] { return Item(4)["is_used"] == Value(1); });
  EXPECT_EQ((*Use<host::UserRecord>().info)["ext_data"]["player_info"]["asset"],
            Value("character/CC/artwar/movie/astronaut.x"));
  // Wearing it again sends nothing and says nothing.
  Use<Tips>().ShowPage("");
  skin.UseItem();
  Settle();
  EXPECT_EQ(Sent("PUT", "/users/profile"), 1u);
  EXPECT_EQ(Tip(), "");
  // A skin not owned is not taken by the service: it is taken off again, and the tip says why.
  skin.SelectItem(Item(5));
  // The refusal with status 400 has to undo the early change: both the player and the user record
  // return to the astronaut.
  skin.UseItem();
  WaitUntil([&] { return Tip() == "还没有拥有这个皮肤"; });
  EXPECT_EQ(lumiko_->Requests({"PUT", "/users/profile"}).back().status, 400);
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(),
            std::optional<std::string>("character/CC/artwar/movie/astronaut.x"));
  EXPECT_EQ((*Use<host::UserRecord>().info)["ext_data"]["player_info"]["asset"],
            Value("character/CC/artwar/movie/astronaut.x"));
  EXPECT_EQ(Item(5)["is_used"], Value(0));
}

// Skins in a list are shown one after another: closing the popup on the first opens the second,
// and closing it there ends it. One track is sent for each skin shown, and none for an empty list.
TEST_F(SkinsTest, PopupShowsSkinsInTurnAndAnEmptyListOpensNothing) {
  ShareSkin::ShowPage(List{}, 2);
  EXPECT_EQ(host::FindPage("ShareSkin"), nullptr);
  EXPECT_TRUE(tracks_.empty());
  const Value first = Record{{"id", 11}, {"item_path", "a/b.x"}, {"item_name", "甲"}};
  ShareSkin::ShowPage(List{first, Record{{"item_name", "乙"}}}, 2);
  ASSERT_NE(host::FindPage("ShareSkin"), nullptr);
  EXPECT_EQ(host::FindPage("ShareSkin")->GetText("skin_name"), "甲");
  // Under the root UI object, above the pages of the viewport.
  EXPECT_EQ(host::FindPage("ShareSkin")->Params().zOrder - kRootLayer, ShareSkin::kZOrder);
  host::FindPage("ShareSkin")->Invoke("close_share_skin");
  ASSERT_NE(host::FindPage("ShareSkin"), nullptr);
  EXPECT_EQ(host::FindPage("ShareSkin")->GetText("skin_name"), "乙");
  host::FindPage("ShareSkin")->Invoke("close_share_skin");
  EXPECT_EQ(host::FindPage("ShareSkin"), nullptr);
  EXPECT_EQ(tracks_, (std::vector<std::int64_t>{31, 31}));
  // The popup keeps its share id beside the item, so the caller's record is not altered.
  EXPECT_EQ(first["id"], Value(11));
}

TEST_F(SkinsTest, OnADesktopSharingOpensTheNoticeOnly) {
  ShareSkin::ShowPage(List{Record{{"item_path", "a/b.x"}}}, 1);
  ShareSkin::ShareSkin(1, {"skin_buttons"});
  ASSERT_NE(host::FindPage("SharePC"), nullptr);
  // The notice has to lie above the popup it was opened from.
  EXPECT_GT(host::FindPage("SharePC")->Params().zOrder,
            host::FindPage("ShareSkin")->Params().zOrder);
  EXPECT_EQ(host::FindPage("SharePC")->Params().zOrder - kRootLayer, 40);
  Settle();
  // The share stops at the notice: storage is not asked, and ShareApp is not left marked as busy.
  EXPECT_EQ(Sent("HEAD", "/cumulo/"), 0u);
  EXPECT_FALSE(Use<ShareApp>().bShare);
}

// Runs the same sign-in on Android, where a share goes through storage and the platform's dialog.
class SkinsOnAndroid : public SkinsTest {
 protected:
  void SetUp() override {
    // The platform is set and the runtime restarted before the base SetUp(), so that its sign-in
    // and filters belong to the restarted one.
    environment_.platform = "android";
    Restart();
    SkinsTest::SetUp();
  }
};

// A HEAD request asks whether storage has the picture. The first share finds none, takes and
// uploads one; the second finds it and shares its address straight away.
TEST_F(SkinsOnAndroid, TheFirstShareStoresAPictureAndTheNextUsesIt) {
  const Value skin = Record{{"id", 4}, {"item_path", "character/CC/artwar/movie/astronaut.x"}};
  // The second argument is accepted as text as well as a number, as the other calls show.
  ShareSkin::ShowPage(List{skin}, "2");
  ShareSkin::ShareSkin("2", {"skin_buttons"});
  ASSERT_NE(host::FindPage("DownloadWorld"), nullptr);
  EXPECT_EQ(host::FindPage("DownloadWorld")->GetText("text"), "正在准备分享, 请稍后...");
  // A second press while the first is under way does nothing.
  ShareSkin::ShareSkin("2", {"skin_buttons"});
  WaitUntil([&] { return shared_.size() == 1; });
  const std::string key = "/game/skinshot/skincharacter_CC_artwar_movie_astronaut_x.jpg";
  // One of each, although ShareSkin was called twice.
  EXPECT_EQ(Sent("HEAD", "/cumulo/"), 1u);
  EXPECT_EQ(Sent("PUT", "/cumulo/"), 1u);
  EXPECT_THAT(lumiko_->Requests({"PUT", "/cumulo/"})[0].rawPath, testing::EndsWith(key));
  EXPECT_TRUE(fs::Exists(ShareSkin::LocalPicture(ShareSkin::Held().shareId)));
  EXPECT_THAT(shared_[0], testing::HasSubstr("/cumulo-cdn/"));
  // The address ends in twelve digits after "update=", so the pattern checks their form and not
  // their value.
  EXPECT_THAT(shared_[0],
              testing::MatchesRegex(
                  ".*skincharacter_CC_artwar_movie_astronaut_x\\.jpg\\?update=[0-9]{12}"));
  EXPECT_FALSE(Use<ShareApp>().bShare);
  // A share that had to make its picture is tracked as 149, one that found it stored as 150.
  EXPECT_THAT(tracks_, testing::Contains(149));
  EXPECT_THAT(tracks_, testing::Not(testing::Contains(150)));
  // The control named in the call is visible again once the picture is done.
  EXPECT_EQ(host::FindPage("ShareSkin")->GetVisible("skin_buttons"), std::optional(true));

  (void)fs::RemoveFile(ShareSkin::LocalPicture(ShareSkin::Held().shareId));
  ShareSkin::ShareSkin(1, {});
  WaitUntil([&] { return shared_.size() == 2; });
  // The counts run on from the first share: one more HEAD, but no further PUT.
  EXPECT_EQ(Sent("HEAD", "/cumulo/"), 2u);
  EXPECT_EQ(Sent("PUT", "/cumulo/"), 1u);
  EXPECT_FALSE(fs::Exists(ShareSkin::LocalPicture(ShareSkin::Held().shareId)));
  EXPECT_THAT(tracks_, testing::Contains(150));
  EXPECT_EQ(host::FindPage("DownloadWorld"), nullptr);
}

TEST_F(SkinsOnAndroid, WithoutStorageOrAfterAFailedUploadTheShareEnds) {
  ShareSkin::ShowPage(List{Record{{"item_name", "小小探险家"}}}, 2);
  // Without a token the share ends before ShareSkin() returns, so the checks below need no wait
  // and storage is never asked.
  lumiko_->AddFault({.on = {"GET", "/cos/token"}, .status = 500});
  ShareSkin::ShareSkin(2, {});
  EXPECT_FALSE(Use<ShareApp>().bShare);
  EXPECT_EQ(host::FindPage("DownloadWorld"), nullptr);
  EXPECT_EQ(Sent("HEAD", "/cumulo/"), 0u);

  lumiko_->AddFault({.on = {"PUT", "/cumulo/"}, .status = 500});
  ShareSkin::ShareSkin(2, {});
  // Waits for the upload first, then for the end of the share, so the cleared mark is known to
  // follow the failed request.
  WaitUntil([&] { return Sent("PUT", "/cumulo/") == 1; });
  WaitUntil([&] { return !Use<ShareApp>().bShare; });
  EXPECT_TRUE(shared_.empty());
  // This skin has no path, so its key is "skin" followed by the id made from the name, which
  // starts with "name_".
  EXPECT_THAT(lumiko_->Requests({"PUT", "/cumulo/"})[0].rawPath,
              testing::HasSubstr("/game/skinshot/skinname_"));
}

}  // namespace
}  // namespace tovimar::lumiko
