/*
 * Drives the newer personal centre against a local service: profile, wallet, levels, titles,
 * settings popup and the pet tab. A test prepares rows with SQL or adds a fault, opens the centre,
 * waits for a visible result and then compares the page state with the requests that the service
 * received. Answers arrive later than the calls that ask for them, so tests wait on a condition or
 * let the network go quiet before they compare. The fixture signs in one account and keeps a
 * second one to be looked at as another user.
 */
#include <algorithm>

#include <fmt/core.h>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Profile/ProfileView.h"
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// Text and colour must both match exactly, including the case of the colour's letters: #ff0000 and
// #FF0000 are different here.
bool NoticeShown(std::string_view text, std::string_view colour) {
  return std::ranges::any_of(Use<host::Notices>().Shown(), [&](const host::Notice& notice) {
    return notice.text == text && notice.color == colour;
  });
}

class PersonalCentre : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    // The other account is made first and the sign-in comes last, so the session belongs to own_
    // when a test begins.
    other_ = Account("13800002402", "pc-other", "波波");
    own_ = Account("13800002401", "pc-own", "安安");
    SignIn("13800002401", "pc-own");
    lifetime_.emplace();
    NewUserInfo::Register(*lifetime_);
    // Takes the place of joining a world: the handler records the command's text, so a test can
    // see what would have been run.
    commands_ = Use<host::CommandManager>().Register(
        {.name = "connectLumiko", .modeDeny = "", .handler = [this](const host::CommandCall& call) {
           commands.push_back(std::string(call.text));
           return Result<>();
         }});
  }

  void TearDown() override {
    // The page is closed and the registrations end while the host still runs; the base TearDown
    // comes last.
    Use<NewUserInfo>().ClosePage();
    lifetime_.reset();
    LumikoTest::TearDown();
  }

  std::int64_t Account(const std::string& mobile, const std::string& password,
                       const std::string& nickname) {
    // Signing up sets no nickname, so it is written straight into the service's table. A missing
    // or non-integer id would come back as 0.
    SignUp(mobile, password);
    const Value id = lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {mobile})[0]["id"];
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE id = ?", {nickname, id});
    return id.AsInteger().value_or(0);
  }

  void SignIn(const std::string& mobile, const std::string& password) {
    // A fatal failure inside a helper ends the helper alone; the calling test goes on.
    ASSERT_TRUE(test::LogInWithPassword(mobile, password));
  }

  // Counts request lines equal to the whole text, method included. A line with an id or a query
  // after the path is not counted.
  std::size_t Sent(std::string_view line) {
    const auto lines = lumiko_.RequestLines();
    return static_cast<std::size_t>(std::ranges::count(lines, line));
  }

  NewUserInfo& Centre() { return Use<NewUserInfo>(); }

  void OpenAndWait(const Value& id = {}) {
    // The wait below works for a second opening because ShowPage empties the name until the new
    // profile arrives; otherwise it would end at once with the old name.
    Centre().ShowPage("Profile", true, id);
    WaitUntil([&] { return Centre().name.has_value(); });
  }

  std::int64_t own_ = 0;
  std::int64_t other_ = 0;
  std::vector<std::string> commands;
  std::optional<Lifetime> lifetime_;
  Subscription commands_;
};

// The date is taken as written, without a change of time zone: 2026-12-29T05:40:00.000Z gives 29
// December. A text that is no date gives an empty string.
TEST(JoinDate, ShowsTheDateOfTheServicesTimeAsItComes) {
  EXPECT_EQ(FormatJoinDate("2021-03-05 10:20:30"), "2021 年 03 月 05 日");
  EXPECT_EQ(FormatJoinDate("2026-12-29T05:40:00.000Z"), "2026 年 12 月 29 日");
  EXPECT_EQ(FormatJoinDate("tomorrow"), "");
}

TEST_F(PersonalCentre, TheOwnCentreShowsTheProfileWalletAndTitlesAndOthersCardsAskNoTitles) {
  // Currency 1 becomes goldcoin, 2 brindlecoin and 4 brindleCoupon, so the three amounts expected
  // below are 120, 30 and 2.
  for (const auto& [currency, amount] : {std::pair{1, 120}, {2, 30}, {3, 7}, {4, 2}}) {
    lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, ?, ?)",
                 {own_, currency, amount});
  }
  OpenAndWait();
  NewUserInfo& centre = Centre();
  EXPECT_TRUE(centre.isSelf);
  EXPECT_EQ(centre.Tabs().size(), 3u);
  EXPECT_EQ(centre.name, "安安");
  EXPECT_EQ(centre.schoolname, "暂无");
  EXPECT_EQ(centre.titleName, "不展示称号");
  // Without a row in userLevels the user stands at level 1 with 0 of the 30 points that level 2
  // needs.
  EXPECT_EQ(centre.self_level.current_level, 1);
  EXPECT_EQ(centre.self_level.current_exp, 0);
  EXPECT_EQ(centre.self_level.next_exp, 30);
  EXPECT_EQ(centre.money.goldcoin, 120);
  EXPECT_EQ(centre.money.brindlecoin, 30);
  EXPECT_EQ(centre.money.brindleCoupon, 2);
  EXPECT_TRUE(centre.created_at.ends_with(" 日"));
  // The titles come in an answer of their own, so a filled name does not mean that they are there.
  WaitUntil([&] { return !centre.titleList.empty(); });
  EXPECT_EQ(centre.titleList[0]["title_name"], Value("无称号"));
  ASSERT_TRUE(centre.MainUI && centre.TabPage());
  EXPECT_EQ(centre.TabPage()->TemplatePath(), ProfileView::kPage);

  // Taken before the second opening, so that an equal count afterwards proves that no titles were
  // asked for another user.
  const std::size_t titlesAsked = Sent("GET /api/game/users/titles");
  const Value ownRecord = *Use<host::UserRecord>().info;
  OpenAndWait(other_);
  EXPECT_FALSE(centre.isSelf);
  EXPECT_EQ(centre.Tabs().size(), 1u);
  EXPECT_EQ(centre.name, "波波");
  // Another user's profile writes neither the user record nor the store.
  EXPECT_EQ((*Use<host::UserRecord>().info)["nickname"], Value("安安"));
  EXPECT_EQ(Use<Store>().Get(keys::kUserInfo)["nickname"], Value("安安"));
  EXPECT_EQ(Sent("GET /api/game/users/titles"), titlesAsked);
}

TEST_F(PersonalCentre, AnAnswerForAnEarlierOpeningIsDropped) {
  lumiko_->AddFault(
      {.on = {"GET", fmt::format("/users/profile/{}", other_)}, .kind = local::Fault::Kind::Hold});
  Centre().ShowPage("Profile", true, other_);
  // Wait until the service has the request, so that the held answer belongs to the earlier opening
  // and not to the next one.
  WaitUntil([&] { return Sent(fmt::format("GET /api/game/users/profile/{}", other_)) == 1; });
  OpenAndWait();
  lumiko_->ReleaseHeld();
  // Gives the released answer time to arrive; without this the checks could pass before it was
  // handled at all.
  Advance(2s);
  Settle();
  EXPECT_EQ(Centre().name, "安安");
  EXPECT_TRUE(Centre().isSelf);
}

TEST_F(PersonalCentre, LevelsAndHomelandOfTheUserShownBeforeAreForgotten) {
  lumiko_->Sql("INSERT INTO userLevels(userId, levelType, exp) VALUES (?, 2, 90)", {own_});
  OpenAndWait();
  WaitUntil([&] { return !Centre().levelList.empty() && !Centre().homelandSocial.IsNil(); });
  Use<ProfileView>().Create();
  EXPECT_EQ(Use<ProfileView>().GetSubjectLevel(2)["level_type"], Value(2));
  // No row exists for subject 13, so the lookup gives nil and not an empty level.
  EXPECT_TRUE(Use<ProfileView>().GetSubjectLevel(13).IsNil());

  // With both requests failing nothing can overwrite the old values, so they are gone only if the
  // opening itself cleared them.
  lumiko_->AddFault({.on = {"GET", "/users/levels"}, .status = 500});
  lumiko_->AddFault({.on = {"GET", "/house-info"}, .status = 500});
  OpenAndWait(other_);
  Advance(1s);
  EXPECT_TRUE(Centre().levelList.empty());
  EXPECT_TRUE(Centre().homelandSocial.IsNil());
  EXPECT_FALSE(Centre().homelandCover.has_value());
}

TEST_F(PersonalCentre, TheOwnLevelShowsTheExperienceTowardsTheNext) {
  // 75 of the total experience: 30 made level 2, and 45 of the 60 that level 3 needs.
  lumiko_->Sql("INSERT INTO userLevels(userId, levelType, exp) VALUES (?, 0, 75)", {own_});
  OpenAndWait();
  EXPECT_EQ(Centre().self_level.current_level, 2);
  EXPECT_EQ(Centre().self_level.current_exp, 45);
  EXPECT_EQ(Centre().self_level.next_exp, 60);
  WaitUntil([&] { return !Centre().levelList.empty(); });
  Use<ProfileView>().RefreshPage();
  // The page value is written by the refresh, so it is read after the page has settled.
  Settle();
  ASSERT_TRUE(Centre().TabPage());
  EXPECT_EQ(Centre().TabPage()->GetValue("self_exp"), Value("45/60"));
  // An account given a higher level than its experience makes keeps it.
  lumiko_->Sql("UPDATE users SET level = 3 WHERE id = ?", {own_});
  OpenAndWait();
  EXPECT_EQ(Centre().self_level.current_level, 3);
  // Level 3 takes 30 + 60 = 90 points and the account has 75. The progress shows 0 instead of a
  // negative 15, and the next level asks for 90.
  EXPECT_EQ(Centre().self_level.current_exp, 0);
  EXPECT_EQ(Centre().self_level.next_exp, 90);
}

TEST_F(PersonalCentre, AUserInformationMessageRenamesOnlyTheOwnCentreAndOnlyWithAName) {
  const auto offer = [](Record userinfo) {
    host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo}}});
  };
  // With another user's centre open, the signed-in user's new name must not land on that card.
  OpenAndWait(other_);
  offer({{"username", "安安改名"}});
  EXPECT_EQ(Centre().name, "波波");

  OpenAndWait();
  // A message that carries a title but no username must leave the name alone instead of emptying
  // it.
  offer({{"title_name", "编程新星"}});
  EXPECT_EQ(Centre().name, "安安");
  offer({{"username", "安安改名"}});
  EXPECT_EQ(Centre().name, "安安改名");
  // While a profile is on its way the name waits for it.
  Centre().name.reset();
  offer({{"username", "又一个名字"}});
  EXPECT_FALSE(Centre().name);
}

TEST_F(PersonalCentre, TheSettingsPopupNamesTheFigureWornWhicheverPageChoseIt) {
  // Stores the figure in the service, opens the centre again so that the record is fetched, and
  // reads the name from the refreshed popup.
  const auto settingShows = [&](const char* worn) {
    lumiko_->Sql("UPDATE users SET extData = ? WHERE id = ?", {worn, own_});
    OpenAndWait();
    Centre().ShowSettingPopup();
    const auto page = Centre().ShowSettingPopupUI->GetPage();
    page->Refresh(0ms);
    Settle();
    return page->GetValue("avatar_name");
  };
  // The older chooser's figure by its name there, a skin by its own.
  EXPECT_EQ(settingShows(R"({"player_info":{"asset":"character/CC/02human/paperman/boy02.x"}})"),
            Value("蓝色浪潮"));
  // The stored asset_name is shown as it is for this figure.
  EXPECT_EQ(settingShows(R"({"player_info":{"asset":"character/v3/Avatar/explorer.x",)"
                         R"("asset_name":"小小探险家"}})"),
            Value("小小探险家"));
}

TEST_F(PersonalCentre, AnUnknownTabShowsANoticeAndAsksNothing) {
  OpenAndWait();
  // Late requests of the opening itself must be finished before the count is taken, or they would
  // be blamed on the unknown tab.
  test::WaitForNetwork();
  const std::size_t before = lumiko_.RequestLines().size();
  Centre().ChooseTab("Shop");
  EXPECT_TRUE(NoticeShown("功能开发中", "#ff0000"));
  test::WaitForNetwork();
  EXPECT_EQ(lumiko_.RequestLines().size(), before);
}

class ReviewTest : public test::RuntimeTest {};

TEST_F(ReviewTest, AMarketThatReviewsTheClientSeesTheProfileTabAlone) {
  for (const auto& [market, tabs] : {std::pair{"huawei", 3u}, {"flyme", 1u}}) {
    // The market is set before the restart and the approval flag after it. The flag names flyme,
    // so huawei keeps its three tabs and flyme drops to one.
    environment_.settings["app_market"] = market;
    Restart();
    Use<BasicConfig>().table.Set("flyme_approval_status", "on");
    EXPECT_EQ(NewUserInfo::getHuaweiNav().size(), tabs) << market;
  }
}

TEST_F(PersonalCentre, TheProfileTabsInnerTabsAndTheHomeVisitWithoutAHouse) {
  OpenAndWait(other_);
  ProfileView& tab = Use<ProfileView>();
  tab.OnTabClick("user_detail");
  EXPECT_FALSE(tab.isLoading);
  // Opens the title list, so that the next tab click can be seen to close it.
  tab.OnChangeTitleClick();
  tab.OnTabClick("charater_attr");
  // Changing the inner tab shows the loading state, which ends by itself within the second
  // advanced below. The click on user_detail above did not start it.
  EXPECT_TRUE(tab.isLoading);
  EXPECT_FALSE(tab.isTitleListShow);
  Advance(1s);
  EXPECT_FALSE(tab.isLoading);

  // The other user has no house: a notice, and the window stays.
  tab.ClickGoToHouse();
  EXPECT_TRUE(NoticeShown("该用户暂未使用过家园区，无法访问。", "#ff0000"));
  EXPECT_TRUE(Centre().MainUI->IsVisible());
  // Choosing the outer tab again puts the inner tab back to user_detail, although charater_attr
  // was chosen before.
  Centre().ChooseTab("Profile");
  EXPECT_EQ(tab.selectedTabName, "user_detail");
}

class Pets : public PersonalCentre {
 protected:
  Pet& Tab() { return Use<Pet>(); }

  void OpenPets() {
    Centre().ShowPage("Pet");
    // The list counts as ready with its eight pets in place and no request running. Follow drops
    // calls while requestLock is set, so tests start without it.
    WaitUntil([&] { return Tab().item_list.size() == 8 && !Tab().requestLock; });
  }

  // Searched afresh at each call, because the list may be replaced during a wait. An unknown id
  // gives nil, whose fields compare unequal to 1, so a wait just goes on.
  Value Row(std::int64_t id) {
    for (const Value& pet : Tab().item_list) {
      if (pet["id"].ToInteger() == id) return pet;
    }
    return {};
  }

  // Returns a list, so a test can tell one marked pet from several.
  std::vector<std::int64_t> Following() {
    std::vector<std::int64_t> ids;
    for (const Value& pet : Tab().item_list) {
      if (pet["is_followd"].ToInteger() == 1) ids.push_back(*pet["id"].ToInteger());
    }
    return ids;
  }
};

TEST_F(Pets, TheFirstPetLeadsAndIsChosenAndARegisteredUserUnlocksItAtOnce) {
  OpenPets();
  EXPECT_EQ(Tab().item_list[0]["id"], Value(Pet::kFirstPet));
  EXPECT_EQ(Tab().active_item["id"], Value(Pet::kFirstPet));
  EXPECT_TRUE(Tab().item_list[1]["unlock_desc"].TextOr().starts_with("※"));
  // The triangle count is written once the model has loaded, which takes some time after the page
  // opens.
  test::Elapse(1s);
  EXPECT_FALSE(Centre().TabPage()->GetValue("PolyCount").IsNil());
  EXPECT_EQ(Centre().TabPage()->GetValue("PetPreview_scaling"), Value(1.8));

  // Unlock works on active_item, which is the first pet here.
  Tab().Unlock();
  WaitUntil([&] { return Row(Pet::kFirstPet)["is_owned"] == Value(1); });
  EXPECT_TRUE(NoticeShown("解锁成功", "#00FF00"));
  // The chosen pet must show the new ownership too, not just its row in the list.
  EXPECT_EQ(Tab().active_item["is_owned"], Value(1));
}

TEST_F(Pets, FollowingIsOneRequestAtATimeAndMarksOnePetWhichTheLocalDataKeeps) {
  lumiko_->Sql("INSERT INTO userPets(userId, petId) VALUES (?, 310023), (?, 310034)", {own_, own_});
  OpenPets();
  Tab().Follow(310023);
  // Sent while the first request is still running, so it is dropped: one POST reaches the service
  // and 310023 alone is marked.
  Tab().Follow(310034);
  WaitUntil([&] { return !Following().empty(); });
  EXPECT_EQ(Following(), std::vector<std::int64_t>{310023});
  EXPECT_EQ(Sent("POST /api/game/pet/follow"), 1u);
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("PetId"), Value(310023));
  EXPECT_TRUE(NoticeShown("跟随成功", "#00FF00"));

  // Unlocking another pet leaves the following one as it is; without the coins it fails.
  const auto coins = [&](int amount) {
    lumiko_->Sql("INSERT OR REPLACE INTO wallets(userId, currencyId, amount) VALUES (?, 1, ?)",
                 {own_, amount});
  };
  // The pet costs 800, as the wallet test below shows with 1000 going down to 200. With 0 coins
  // the unlock is refused, with 1000 it succeeds.
  coins(0);
  Tab().GetPet(310012, "character/CC/03animals/frog/frog.x");
  WaitUntil([&] { return NoticeShown("解锁失败", "#FF0000"); });
  coins(1000);
  Tab().GetPet(310012, "character/CC/03animals/frog/frog.x");
  WaitUntil([&] { return Row(310012)["is_owned"] == Value(1); });
  EXPECT_EQ(Following(), std::vector<std::int64_t>{310023});

  Tab().CancelFollow(310023);
  WaitUntil([&] { return Following().empty(); });
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("PetId"), Value(0));

  // The refusal comes in a body with code 500 under status 200, so the status alone does not tell
  // success. It serves twice, once for Follow and once for CancelFollow.
  lumiko_->AddFault({.on = {"POST", "/pet/follow"},
                     .status = 200,
                     .body = R"({"code": 500, "message": "busy"})",
                     .times = 2});
  Tab().Follow(310034);
  // CancelFollow would be dropped while the lock is held, so the first refusal has to be finished.
  WaitUntil([&] { return !Tab().requestLock; });
  Tab().CancelFollow(310034);
  WaitUntil([&] { return NoticeShown("取消跟随失败", "#00FF00"); });
  // Neither refused request may change the stored pet, which is still 0 from the cancelled one.
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("PetId"), Value(0));
}

// A course world's code that unlocks a pet of a price leaves the wallet that the service answers.
TEST_F(Pets, APetUnlockedByCodeLeavesTheServicesWallet) {
  lumiko_->Sql("INSERT OR REPLACE INTO wallets(userId, currencyId, amount) VALUES (?, 1, 1000)",
               {own_});
  // Reads the amount from the store and not from the service, since the store is what the unlock
  // has to bring up to date. No gold row counts as 0.
  const auto coins = [] {
    for (const Value& row : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return std::int64_t{0};
  };
  EXPECT_FALSE(CommonFunc::UnlockPet(310023)) << "a course's pet is not for sale";
  ASSERT_TRUE(CommonFunc::UnlockPet(310012));
  // 1000 less the price of 800. The second attempt below takes nothing more.
  EXPECT_EQ(coins(), 200);
  EXPECT_FALSE(CommonFunc::UnlockPet(310012)) << "owned already";
  EXPECT_EQ(coins(), 200);
}

// A world's code reads how much pet food the child holds: none yet, then what a course gave.
TEST_F(Pets, AWorldsCodeCountsThePetFoodHeld) {
  EXPECT_EQ(CommonFunc::GetPetForage(), Value(0));
  lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 1000, 3), (?, 1001, 5)",
               {own_, own_});
  // Prop 1000 alone is counted: 3, not 3 + 5 = 8.
  EXPECT_EQ(CommonFunc::GetPetForage(), Value(3));
}

TEST_F(Pets, ChoosingTheTabAgainDropsTheListAnswerThatItSuperseded) {
  lumiko_->AddFault({.on = {"GET", "/pet/list"}, .kind = local::Fault::Kind::Hold});
  Centre().ShowPage("Pet");
  // The first list request must be at the service, and held there, before the tab is chosen again.
  WaitUntil([&] { return Sent("GET /api/game/pet/list") == 1; });
  Centre().ChooseTab("Pet");
  WaitUntil([&] { return Tab().item_list.size() == 8; });
  lumiko_->ReleaseHeld();
  Advance(1s);
  Settle();
  // A late answer that was added to the list would make 16 entries.
  EXPECT_EQ(Tab().item_list.size(), 8u);
  EXPECT_FALSE(Tab().requestLock);
}

TEST_F(Pets, AnUnlockHintLeadsToItsWorldOnlyWithAWholeNumber) {
  OpenPets();
  // A whole number passes as a number or as text. Text with anything after the digits would add
  // arguments to the command, and 2.5 is no world id, so neither sends one.
  for (const auto& [openId, command] : {std::pair{Value(21001), std::string("-isSyncCmd 21001")},
                                        {Value("21002"), std::string("-isSyncCmd 21002")},
                                        {Value("1 -serverIp=192.0.2.9"), std::string()},
                                        {Value(2.5), std::string()}}) {
    commands.clear();
    // Opened again in each round, because a command that was sent has closed the window. The
    // chosen pet is replaced afterwards, since opening fills it.
    OpenPets();
    Tab().active_item = Record{{"id", 310023}, {"open_type", 1}, {"open_id", openId}};
    Tab().Unlock();
    EXPECT_EQ(commands,
              command.empty() ? std::vector<std::string>{} : std::vector<std::string>{command})
        << openId.ToText().value_or("");
    // The window closes exactly when a command was sent; a refused id leaves it open.
    EXPECT_EQ(Centre().MainUI.has_value(), command.empty());
  }
}

TEST_F(Pets, AVisitorIsOfferedTheAccountUpgradeInPlaceOfAPet) {
  OpenPets();
  // Set after the pets have loaded, so the account kind is looked at when Unlock is pressed.
  Use<host::UserRecord>().isVisitor = true;
  Tab().Unlock();
  EXPECT_TRUE(Use<host::PageManager>().Find("AccountUp"));
  EXPECT_FALSE(Centre().MainUI.has_value());
  Advance(500ms);
  // Half a second leaves room for a wrongly sent request to show up in the count.
  EXPECT_EQ(Sent("POST /api/game/pet/unlock"), 0u);
}

}  // namespace
}  // namespace tovimar::lumiko
