/*
 * Drives the older personal centre and the windows around it: profile, subject levels, dress-up
 * tab, backpack, rename and figure chooser. Each signed-in fixture starts with a fresh account at
 * a local service; tests change its rows with SQL, act through the pages and compare page state,
 * store, user record and received requests. Faults hold an answer or replace it, which is how
 * late, failed and refused answers are brought about. The pages live on between openings, so
 * several tests look for data left over from an earlier user.
 */
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Backpack.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Info.h"
#include "Mod/Lumiko/cellar/GUI/Profile/EditName.h"
#include "Mod/Lumiko/cellar/GUI/Profile/SkinPageV1.h"
#include "Mod/Lumiko/cellar/GUI/Props/PropsInfo.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// Compares the text alone; a test that cares about the colour looks the notice up itself.
bool NoticeShown(std::string_view text) {
  for (const host::Notice& notice : Use<host::Notices>().Shown()) {
    if (notice.text == text) return true;
  }
  return false;
}

class SignedIn : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    user_ = SignInAs("13800002401", "centre-1");
  }

  std::int64_t SignInAs(const std::string& mobile, const std::string& password) {
    SignUp(mobile, password);
    return LogIn(mobile, password);
  }

  std::int64_t LogIn(const std::string& mobile, const std::string& password) {
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. The id is
    // read from the user record, which a successful login has filled.
    EXPECT_TRUE(test::LogInWithPassword(mobile, password));
    return *Use<host::UserRecord>().id;
  }

  /// Another account, made straight in the service.
  std::int64_t OtherUser(const std::string& nickname) {
    // The account is never signed in, so it has no session; its number is made from the nickname,
    // which keeps accounts with different nicknames apart.
    return lumiko_
        ->Sql("INSERT INTO users(no, nickname, createdAt, gender) VALUES (?, ?, ?, 2) RETURNING id",
              {"900" + nickname, nickname, "2021-01-05 08:09:10"})[0]["id"]
        .ToInteger()
        .value_or(0);
  }

  // The target may be a part of the path: /users/profile matches the own profile and others, while
  // /users/profile/ with its last slash matches just those asked by id.
  std::size_t Count(const std::string& method, const std::string& target) {
    return lumiko_->Requests({.method = method, .target = target}).size();
  }

  std::int64_t user_ = 0;
};

class Centre : public SignedIn {
 protected:
  // Bound while the fixture is constructed, before SetUp signs in, so it refers to the page object
  // that the whole test uses.
  UserInfoPage& centre = Use<UserInfoPage>();

  /// Opens the centre and waits until it shows the profile and its levels.
  void Open(const Value& id = {}) {
    // Counted before opening, so that the wait is for a new levels request and not for one of an
    // earlier opening.
    const std::size_t levels = Count("GET", "/users/levels");
    centre.ShowPage(1, {}, id);
    WaitUntil([&] { return Count("GET", "/users/levels") > levels && centre.MainUI; });
    Settle();
  }

  // Null while the centre has no window, so callers assert it before reading values.
  std::shared_ptr<host::Page> Window() {
    return centre.MainUI ? centre.MainUI->GetPage() : nullptr;
  }
};

TEST_F(Centre, TheOwnProfileFillsTheWindowAndTheStore) {
  lumiko_->Sql("UPDATE users SET nickname = '小明', createdAt = '2021-01-05 08:09:10' WHERE id = ?",
               {user_});
  lumiko_->Sql(
      "INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 300), (?, 2, 20), "
      "(?, 3, 7), (?, 4, 2)",
      {user_, user_, user_, user_});
  Open();
  ASSERT_TRUE(Window());
  // The order is compared above the root layer, whose own value may change without breaking the
  // test.
  EXPECT_EQ(Window()->Params().zOrder - kRootLayer, 20);
  EXPECT_EQ(centre.profile.name, "小明");
  EXPECT_EQ(centre.profile.created_at, "2021年01月05日");
  EXPECT_EQ(centre.profile.schoolname, "暂无");
  EXPECT_EQ(centre.profile.titleName, "不展示称号");
  // Currencies 1, 2 and 4 fill the three fields, giving 300, 20 and 2.
  EXPECT_EQ(centre.profile.money.goldcoin, 300);
  EXPECT_EQ(centre.profile.money.brindlecoin, 20);
  EXPECT_EQ(centre.profile.money.brindleCoupon, 2);
  EXPECT_EQ(Use<Store>().Get(keys::kUserInfo)["nickname"], Value("小明"));
  EXPECT_EQ(Window()->GetValue("user_name"), Value("小明"));
  ASSERT_EQ(centre.Tabs().size(), 2u);
  // The own levels are asked without an id in the query.
  EXPECT_EQ(Count("GET", "/users/levels?id="), 0u);
}

TEST_F(Centre, AnotherUsersProfileIsAskedByIdAndLeavesTheStore) {
  const std::int64_t other = OtherUser("小红");
  Open(other);
  EXPECT_EQ(Count("GET", "/api/game/users/profile/" + std::to_string(other)), 1u);
  EXPECT_EQ(Count("GET", "/users/levels?id=" + std::to_string(other)), 1u);
  EXPECT_FALSE(centre.isSelf);
  EXPECT_EQ(centre.Tabs().size(), 1u);
  EXPECT_EQ(centre.profile.name, "小红");
  // The signed-in account was given no nickname, so nil shows that the other user's name was not
  // written here.
  EXPECT_TRUE(Use<Store>().Get(keys::kUserInfo)["nickname"].IsNil());
  // Another user's wallet is not shown.
  EXPECT_EQ(Window()->GetValue("is_self"), Value(false));
}

TEST_F(Centre, ALateAnswerOfAnEarlierOpeningIsDropped) {
  const std::int64_t other = OtherUser("小红");
  // The last slash limits the hold to a profile asked by id, so the own profile opened next is
  // answered normally.
  lumiko_->AddFault({.on = {"GET", "/users/profile/"}, .kind = local::Fault::Kind::Hold});
  centre.ShowPage(1, {}, other);
  ASSERT_TRUE(RunUntil([&] { return Count("GET", "/users/profile/") == 1; }));
  Open();
  // Both copies are taken before the release, so any change that the late answer makes would show.
  const Value stored = Use<Store>().Get(keys::kUserInfo);
  const Value ownExt = (*Use<host::UserRecord>().info)["ext_data"];
  lumiko_->ReleaseHeld();
  // A status means that the service has answered the held request; Settle then lets the client
  // handle the answer before the checks.
  ASSERT_TRUE(RunUntil([&] { return lumiko_->Requests({.target = "/users/profile/"})[0].status; }));
  Settle();
  EXPECT_TRUE(centre.isSelf);
  EXPECT_NE(centre.profile.name, "小红");
  EXPECT_EQ(Use<Store>().Get(keys::kUserInfo), stored);
  EXPECT_EQ((*Use<host::UserRecord>().info)["ext_data"], ownExt);
}

TEST_F(Centre, AnAnswerThatComesAfterAnotherAccountSignedInLeavesItsRecordAlone) {
  lumiko_->AddFault({.on = {"GET", "/users/profile"}, .kind = local::Fault::Kind::Hold});
  centre.ShowPage();
  ASSERT_TRUE(RunUntil([&] { return Count("GET", "/users/profile") == 1; }));
  // The second account signs in while the first one's profile is still held, so the answer comes
  // back into another user's session.
  const std::int64_t next = SignInAs("13800002404", "centre-4");
  const Value stored = Use<Store>().Get(keys::kUserInfo);
  // Makes sure that the store already holds the new account; otherwise equality afterwards would
  // prove little.
  ASSERT_EQ(stored["id"], Value(next));
  lumiko_->ReleaseHeld();
  test::WaitForNetwork();
  EXPECT_EQ(Use<Store>().Get(keys::kUserInfo), stored);
  // The opening belonged to the account that left, so its answer must not bring up a window
  // either.
  EXPECT_FALSE(centre.MainUI.has_value());
}

TEST_F(Centre, AFailedProfileLeavesNothingOfTheUserShownBefore) {
  const std::int64_t other = OtherUser("小红");
  Open(other);
  ASSERT_EQ(centre.profile.name, "小红");
  // Every question fails: the centre asks again by itself, and a later answer would rightly fill
  // it.
  lumiko_->AddFault({.on = {"GET", "/users/profile"},
                     .status = 500,
                     .body = R"({"code": 500, "message": "服务器开小差", "data": null})",
                     .times = local::Fault::kAlways});
  Open();
  EXPECT_TRUE(NoticeShown("服务器开小差"));
  // Green, and in place of the request's own notice: one failure, one notice.
  const auto& shown = Use<host::Notices>().Shown();
  const auto notice = std::ranges::find(shown, "服务器开小差", &host::Notice::text);
  ASSERT_NE(notice, shown.end());
  EXPECT_EQ(notice->color, host::kNoticeGreen);
  EXPECT_EQ(std::ranges::count(shown, lumiko::api::kUnreachableNotice, &host::Notice::text), 0);
  EXPECT_EQ(centre.profile.name, "");
  // The card returns to its placeholders, not to fields emptied one and all: the school shows its
  // default text.
  EXPECT_EQ(centre.profile.schoolname, "暂无");
  EXPECT_EQ(Window()->GetValue("user_name"), Value(""));
}

TEST_F(Centre, TheNextAccountStartsFromAnEmptyCardWhenItsProfileFails) {
  lumiko_->Sql("UPDATE users SET nickname = '小明' WHERE id = ?", {user_});
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 300)", {user_});
  Open();
  ASSERT_EQ(centre.profile.name, "小明");
  // Closing the window does not empty the page object, so the old name and the 300 coins could
  // still reach the next account's card.
  centre.MainUI->CloseWindow();
  SignInAs("13800002402", "centre-2");
  lumiko_->AddFault({.on = {"GET", "/users/profile"},
                     .status = 500,
                     .body = R"({"code": 500, "message": "服务器开小差", "data": null})"});
  Open();
  EXPECT_EQ(centre.profile.name, "");
  // The first account's 300 coins must not remain when the second account's wallet never arrives.
  EXPECT_EQ(centre.profile.money.goldcoin, 0);
  EXPECT_EQ(Window()->GetValue("goldcoin"), Value(0));
}

TEST_F(Centre, LevelsFillTheirSubjectsAndOthersAreSkipped) {
  lumiko_->AddFault({.on = {"GET", "/users/levels"},
                     .status = 200,
                     .body = R"({"code": 200, "message": "ok", "data": [
                       {"level_type": 13, "current_level": 3, "current_exp": 15, "next_exp": 90},
                       {"level_type": 11, "current_level": 9, "current_exp": 1, "next_exp": 2}]})"});
  Open();
  // The window is open before the levels are applied, so the wait is for the value itself.
  WaitUntil([&] { return Use<InfoPage>().subject_list[3].level == "Lv.3"; });
  const auto& subjects = Use<InfoPage>().subject_list;
  EXPECT_EQ(subjects[3].chname, "科学");
  // The progress is a fraction, not a number out of 100: 15 of 90 is about 0.167.
  EXPECT_DOUBLE_EQ(subjects[3].percent, 15.0 / 90);
  // Level type 11 has no subject, so its level 9 must not land in one of these.
  for (const std::size_t untouched : {0u, 1u, 2u, 4u, 5u})
    EXPECT_EQ(subjects[untouched].level, "1级");
  // The index counts from 0 and does not follow the type's number: type 10 sits at 6 and type 13
  // at 3. An unknown type gives no index.
  EXPECT_EQ(GetSubjectIndex(10), 6u);
  EXPECT_FALSE(GetSubjectIndex(11).has_value());
}

TEST_F(Centre, TheDressUpTabCountsOnceAndAsksTheSkinsAgain) {
  int reloads = 0;
  List counted;
  // The handlers refer to the two locals above. The subscriptions are declared after them and so
  // are destroyed first, while those locals still exist.
  const Subscription skins =
      Use<host::Filters>().AddFilter("Mod.Lumiko.Skin.ChooseTab", [&] { ++reloads; });
  const Subscription clicks = Use<host::Filters>().AddFilter(
      "ClickStatistics", [&](Args arguments) { counted.push_back(arguments[0]); });
  Open();
  // Positions count from 1, so 2 is the last of the two tabs.
  centre.ChooseTab(2);
  EXPECT_EQ(centre.tab_ds_name, "DressUp");
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(counted, List{Value(Record{{"track_id", 109}, {"track_scene", 8}, {"track_type", 0}})});
  // A position beyond the tabs changes nothing.
  centre.ChooseTab(3);
  EXPECT_EQ(centre.tab_ds_index, 2);

  // Opened on the dress-up tab, the window shows the skins once it has opened.
  centre.MainUI->CloseWindow();
  // Emptied by hand, so that the wait below ends with the new window and not with the closed one.
  centre.MainUI.reset();
  centre.ShowPage(2);
  WaitUntil([&] { return centre.MainUI.has_value(); });
  // One more reload and one more count than before: opening on the tab has the same effect as
  // choosing it, once.
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(counted.size(), 2u);
  EXPECT_EQ(Window()->GetSubPageSlots(), std::vector<std::string>{"dressup"});
}

TEST_F(Centre, TheSettingsNameTheFigureWornAlsoOpenedFromTheNewerCentre) {
  // The newer centre opens the settings without showing the older one first.
  centre.ShowSettingPopup(33);
  const auto page = host::FindPage("UserSetting");
  ASSERT_TRUE(page);
  Settle();
  EXPECT_EQ(page->GetValue("avatar_name"),
            Value(SkinPageV1::DisplayName(host::PlayerAssetFile::kDefaultFile)));
  // Keeps the comparison above from passing with two empty names.
  EXPECT_NE(page->GetValue("avatar_name"), Value(""));
  host::PlayerController::SetMainPlayerAssetName("character/CC/02human/paperman/boy02.x");
  // The open popup does not have to notice a new figure by itself; the refresh makes it read the
  // name again.
  centre.ShowSettingPopupUI->Refresh(0ms);
  Settle();
  EXPECT_EQ(page->GetValue("avatar_name"), Value("蓝色浪潮"));
}

class Market : public test::RuntimeTest {};

TEST_F(Market, AReviewLeavesTheProfileTabAlone) {
  // The approval flag names huawei: that market is left with one tab, while flyme keeps both.
  for (const auto& [market, tabs] : {std::pair{"huawei", 1u}, std::pair{"flyme", 2u}}) {
    environment_.settings["app_market"] = market;
    Restart();
    // Replaces the whole table after the restart, so no other flag can affect the tabs.
    Use<BasicConfig>().table = Record{{"huawei_approval_status", "on"}};
    EXPECT_EQ(UserInfoPage::getHuaweiNav().size(), tabs) << market;
  }
}

TEST_F(Centre, SplitKeepsEmptyPieces) {
  // Two separators side by side give an empty piece between them, so the text always has one piece
  // more than it has separators.
  EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(split("abc", ','), (std::vector<std::string>{"abc"}));
}

class Bag : public SignedIn {
 protected:
  void SetUp() override {
    SignedIn::SetUp();
    // Prop 3 is held four times and prop 1 nine times; the tests below count from these numbers.
    lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 3, 4), (?, 1, 9)",
                 {user_, user_});
  }
  Backpack& backpack = Use<Backpack>();
};

TEST_F(Bag, TheListAndCategoriesComeAndAUseTakesTheCountOff) {
  backpack.GetBackpackList({}, true);
  // The list and the categories come in separate answers, so both are waited for.
  WaitUntil([&] { return backpack.BackpackList.size() == 2 && backpack.catTab.size() == 3; });
  EXPECT_EQ(backpack.catTab[2]["category_name"], Value("货币"));
  EXPECT_EQ(backpack.DefaultValue["prop_id"], Value(3));
  EXPECT_EQ(backpack.getItemById(1)["num"], Value(9));
  // A prop that is not held gives an empty record instead of nil.
  EXPECT_EQ(backpack.getItemById(77), Value(Record{}));

  backpack.ClickItem(3, 3);
  // 4 held less 3 used leaves 1. Using 5 after that is more than are left, so the service refuses
  // it.
  WaitUntil([&] { return backpack.getItemById(3)["num"] == Value(1); });
  const auto uses = lumiko_->Requests({.method = "GET", .target = "/user-props/use"});
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_NE(uses[0].rawQuery.find("use_num=3"), std::string::npos);
  // A refused use changes no count.
  backpack.ClickItem(3, 5);
  WaitUntil([&] { return Count("GET", "/user-props/use") == 2; });
  // The request has been seen, but its answer may still be on the way; the count is checked after
  // it has been handled.
  Settle();
  EXPECT_EQ(backpack.getItemById(3)["num"], Value(1));

  backpack.GetBackpackList(Record{{"category_id", 3}}, true);
  WaitUntil([&] { return backpack.BackpackList.size() == 1; });
  // Of the two props held, just prop 1 belongs to category 3.
  EXPECT_EQ(backpack.BackpackList[0]["prop_id"], Value(1));
}

TEST_F(Bag, TheChosenPropFollowsTheListAndNoneIsLeftForTheNextAccount) {
  backpack.GetBackpackList({}, true);
  WaitUntil([&] { return backpack.BackpackList.size() == 2; });
  ASSERT_TRUE(backpack.HasDefaultValue);
  // An empty category, then another account with an empty backpack: nothing stays chosen.
  lumiko_->Sql("UPDATE userProps SET num = 0 WHERE propId = 3");
  backpack.GetBackpackList(Record{{"category_id", 2}}, true);
  // An empty list cannot be waited for, because it could be empty before the answer. The test lets
  // the traffic end instead.
  test::WaitForNetwork();
  EXPECT_TRUE(backpack.BackpackList.empty());
  EXPECT_FALSE(backpack.HasDefaultValue);
  backpack.GetBackpackList({}, true);
  // Prop 3 is down to zero, but prop 1 is still held, so there is something to choose again.
  WaitUntil([&] { return backpack.HasDefaultValue; });
  SignInAs("13800002403", "centre-3");
  backpack.GetBackpackList({}, true);
  test::WaitForNetwork();
  EXPECT_FALSE(backpack.HasDefaultValue);
  // The flag and the record must both be cleared, or the new account could use a prop that the
  // last one held.
  EXPECT_TRUE(backpack.DefaultValue["prop_id"].IsNil());
}

TEST_F(Bag, GetItemInfoNumbersTheItemsOrGivesNothing) {
  const auto items = Use<UserInfoPage>().GetItemInfo();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  // Items are numbered from 1, so the second has index 2.
  EXPECT_EQ((*items)[1]["index"], Value(2));
  // The refusal is in the body's code, under a successful status.
  lumiko_->AddFault({.on = {"GET", "/user-props/backpack"},
                     .status = 200,
                     .body = R"({"code": 401, "message": "no", "data": []})"});
  EXPECT_FALSE(Use<UserInfoPage>().GetItemInfo());
  // A refused call returns nothing but leaves the two items fetched before in place.
  EXPECT_EQ(Use<UserInfoPage>().props.Items().size(), 2u);
}

TEST_F(Bag, ThePropsPageShowsTheServicesCountsAfterAUse) {
  // The page identifies a prop by its row in the backpack table and not by the prop's id.
  const Value entry = lumiko_->Sql("SELECT rowid FROM userProps WHERE propId = 3")[0]["rowid"];
  Use<PropsInfo>().ShowPage(
      List{Record{{"user_prop_id", entry}, {"prop_name", "补签卡"}, {"num", 4}}});
  const auto page = host::FindPage("PropsInfo");
  ASSERT_TRUE(page);
  // Rows are chosen from 1. One use takes the count from 4 to 3 and one drop from 3 to 2, each
  // shown after the service has answered.
  page->Invoke("use", {1});
  WaitUntil([&] { return page->GetValue("propRows").Items().at(0)["shown_num"] == Value("x3"); });
  page->Invoke("drop", {1});
  WaitUntil([&] { return page->GetValue("propRows").Items().at(0)["shown_num"] == Value("x2"); });
}

class Rename : public SignedIn {
 protected:
  void SetUp() override {
    SignedIn::SetUp();
    lumiko_->Sql("UPDATE users SET nickname = '旧名字', gender = 2 WHERE id = ?", {user_});
    lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (?, 1, 6000)", {user_});
    // Signed in again, so that the client holds the name, the gender and the coins.
    LogIn("13800002401", "centre-1");
  }

  /// Types the name and presses OK in the dialog; the confirmation stays open.
  void Type(const std::string& name) {
    // Opening the page again before typing lets a loop try one name after another.
    edit.ShowPage();
    edit.ChangeNickname(name);
  }

  /// Confirms the open question and waits for the answer.
  void Confirm() {
    // Counted first, since earlier renames have sent requests too. The wait also needs
    // CallingServer to fall, which shows that the answer has been handled.
    const std::size_t sent = Count("PUT", "/users/profile");
    host::FindPage(AlertWindow::kPageName)->Invoke("confirm");
    WaitUntil([&] { return Count("PUT", "/users/profile") > sent && !edit.CallingServer; });
    Settle();
  }

  EditNamePage& edit = Use<EditNamePage>();
};

TEST_F(Rename, ChecksComeBeforeAnyQuestion) {
  struct Case {
    std::string name;
    std::string error;
  };
  for (const Case& refused :
       {Case{"一二三四五六七八", "名字长度不能大于7"}, Case{"", "新昵称不能为空"},
        Case{"旧名字", "与旧昵称一致，无法设置"}}) {
    Type(refused.name);
    EXPECT_EQ(edit.ErrorContent, refused.error) << refused.name;
    EXPECT_FALSE(Use<AlertWindow>().IsShowing()) << refused.name;
  }
  Type("一二三四五六七");
  EXPECT_TRUE(Use<AlertWindow>().IsShowing());
}

TEST_F(Rename, TheFirstIsFreeAndTheNextCostsCoinsEverywhere) {
  // The centre shows another user: the rename still compares with and sends the own record.
  Use<UserInfoPage>().isSelf = false;
  // If the rename compared with the centre's card, the wanted name would look unchanged and be
  // refused. It has to compare with the own record.
  Use<UserInfoPage>().profile.name = "新名字";
  Type("新名字");
  EXPECT_EQ(Use<AlertWindow>().GetCurrentContent(),
            "第一次命名免费，之后每次都需要花费澜苔币，请慎重为自己命名");
  Confirm();
  const auto first = lumiko_->Requests({.method = "PUT", .target = "/users/profile"});
  // The gender goes along with the name, although the dialog changes the name alone.
  EXPECT_EQ(first[0].Json(),
            Value(Record{{"nickname", "新名字"}, {"gender", 2}, {"renametype", true}}));
  // The new name is kept in several places, and each one is checked because other pages read them
  // separately.
  EXPECT_EQ(Use<host::UserRecord>().nickName, "新名字");
  EXPECT_EQ(Use<host::UserRecord>().username, "新名字");
  EXPECT_EQ((*Use<host::UserRecord>().info)["nickname"], Value("新名字"));
  EXPECT_EQ(Use<Store>().Get(keys::kUserRandomName), Value("新名字"));
  EXPECT_TRUE(NoticeShown("设置新昵称成功"));
  EXPECT_FALSE(edit.ui.has_value());

  Type("第二个");
  EXPECT_TRUE(edit.isRename);
  EXPECT_EQ(Use<AlertWindow>().GetCurrentContent(),
            "每次更改都需要花费5000澜苔币，请慎重为自己命名。");
  Confirm();
  // 6000 less 5000 for the second rename leaves 1000; a charge for the first would have left too
  // little for it.
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE userId = ? AND currencyId = 1",
                         {user_})[0]["amount"],
            Value(1000));
  const Value wallets = Use<Store>().Get(keys::kUserInfo)["user_wallets"];
  // The client's wallet must follow the service's without another login.
  EXPECT_EQ(wallets.Items().at(0), Value(Record{{"currency_id", 1}, {"amount", 1000}}));
  EXPECT_EQ(lumiko_->Sql("SELECT nickname FROM users WHERE id = ?", {user_})[0]["nickname"],
            Value("第二个"));
}

TEST_F(Rename, ARefusalInASuccessStatusKeepsTheNameAndOneRequestAtATime) {
  lumiko_->AddFault({.on = {"PUT", "/users/profile"},
                     .status = 200,
                     .body = R"({"code": 422, "message": "昵称含有敏感词", "data": null})"});
  Type("坏名字");
  Confirm();
  // The service's own message is shown in the dialog, which stays open for another name.
  EXPECT_EQ(edit.ErrorContent, "昵称含有敏感词");
  EXPECT_EQ(Use<host::UserRecord>().nickName.value_or(""), "旧名字");
  EXPECT_TRUE(edit.ui.has_value());

  // Two quick confirmations send one request.
  lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .kind = local::Fault::Kind::Hold});
  edit.ChangeNickname("好名字");
  host::FindPage(AlertWindow::kPageName)->Invoke("confirm");
  edit.ChangeNickname("好名字");
  host::FindPage(AlertWindow::kPageName)->Invoke("confirm");
  // The refused request and the held one make two. The second confirmation came while the call was
  // running and sent nothing.
  ASSERT_TRUE(RunUntil([&] { return Count("PUT", "/users/profile") == 2; }));
  lumiko_->ReleaseHeld();
  WaitUntil([&] { return !edit.CallingServer; });
  Settle();
  // Counted again after the release, in case the second confirmation had merely been put off.
  EXPECT_EQ(Count("PUT", "/users/profile"), 2u);
  EXPECT_EQ(Use<host::UserRecord>().nickName, "好名字");
}

class Chooser : public SignedIn {
 protected:
  void SetUp() override {
    SignedIn::SetUp();
    // The chooser reads and changes the main player's figure, so a player has to exist and wear a
    // known one first.
    Use<host::EntityManager>().SetMainPlayer(std::make_shared<host::EntityPlayer>(""));
    Use<host::EntityManager>().GetPlayer()->SetMainAssetPath(
        "character/CC/02human/paperman/boy01.x");
  }

  // A nil wechat means that no parent is bound to the account.
  static void SetAccount(bool visitor, const Value& wechat) {
    Use<host::UserRecord>().isVisitor = visitor;
    Use<host::UserRecord>().info->Set("user_wechat_id", wechat);
  }

  // The flags keep the chooser's order, so a position in the list stands for a figure.
  static std::vector<bool> Disabled() {
    std::vector<bool> flags;
    for (const auto& entry : Use<SkinPageV1>().GetAllFiles()) flags.push_back(entry.disabled);
    return flags;
  }

  SkinPageV1& chooser = Use<SkinPageV1>();
};

TEST_F(Chooser, LimitsFollowTheAccount) {
  SetAccount(true, "wx-parent");
  // A visitor gets the first figure alone, even with a parent's id on record: being a visitor
  // decides first.
  EXPECT_EQ(Disabled(),
            (std::vector<bool>{false, true, true, true, true, true, true, true, true, true}));
  SetAccount(false, Value());
  // A registered account without a bound parent gets the first four of the ten.
  EXPECT_EQ(Disabled(),
            (std::vector<bool>{false, false, false, false, true, true, true, true, true, true}));
  EXPECT_FALSE(chooser.CheckAvailable("character/CC/02human/paperman/boy05.x"));
  // A path that the chooser does not list is not limited by it; boy05 is the fifth entry and is.
  EXPECT_TRUE(chooser.CheckAvailable("character/CC/02human/paperman/nobody.x"));
  Use<host::UserRecord>().info->Set("gender", 2);
  // The gender changes the list itself, from ten figures to seven, so positions do not carry over
  // between the two.
  EXPECT_EQ(chooser.GetAllFiles().size(), 7u);
  EXPECT_EQ(chooser.GetAllFiles()[5].name, "Female_teachers");
}

TEST_F(Chooser, OkWearsTheChosenFigure) {
  SetAccount(false, Value());
  chooser.ShowPage();
  const auto page = host::FindPage(SkinPageV1::kWindowName);
  ASSERT_TRUE(page);
  // The position arrives as text here and as a number in a later test; both count from 1.
  page->Invoke("choose", {"2"});
  EXPECT_EQ(chooser.cur_filename, "character/CC/02human/paperman/boy02.x");
  EXPECT_EQ(page->GetValue("AssetPreview_assetfile"), Value(chooser.cur_filename));
  // The first look for the loaded model comes one retry interval after the choice.
  Advance(ModelPreview::kRetry);
  EXPECT_GT(page->GetValue("PolyCount").ToInteger().value_or(0), 0);
  page->Invoke("ok");
  // The figure is worn and the window closed at once, without waiting for the service.
  const std::string worn = "character/CC/02human/paperman/boy02.x";
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(), worn);
  EXPECT_EQ(host::PlayerController::GetMainPlayerAssetName(), worn);
  EXPECT_FALSE(page->IsOpen());
  // Told once the service has taken it.
  WaitUntil([&] { return NoticeShown("【蓝色浪潮】更换成功"); });
  EXPECT_EQ(Count("PUT", "/users/profile"), 1u);
  EXPECT_EQ(lumiko_->Requests({.method = "PUT", .target = "/users/profile"})[0].Json(),
            Value(Record{{"player_info", Record{{"asset", worn}}}}));

  // Worn already: nothing is sent, no notice, and the window still closes.
  Advance(4s);
  chooser.ShowPage();
  host::FindPage(SkinPageV1::kWindowName)->Invoke("ok");
  Settle();
  EXPECT_EQ(Count("PUT", "/users/profile"), 1u);
  // The earlier notice has run out in the four seconds above, so finding it here would mean a
  // second one.
  EXPECT_FALSE(NoticeShown("【蓝色浪潮】更换成功"));
  EXPECT_FALSE(host::FindPage(SkinPageV1::kWindowName));
}

TEST_F(Chooser, AFigureNoLongerAllowedFallsBackToTheFirstWithoutANotice) {
  SetAccount(false, Value());
  // The figure worn is allowed, so nothing changes and no request goes out.
  chooser.FallBackToAvailable();
  EXPECT_EQ(Count("PUT", "/users/profile"), 0u);
  // The sixth figure needs a bound parent, which this account lacks, so the next call puts on the
  // first.
  Use<host::EntityManager>().GetPlayer()->SetMainAssetPath("character/CC/02human/paperman/boy06.x");
  chooser.FallBackToAvailable();
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(),
            "character/CC/02human/paperman/boy01.x");
  EXPECT_FALSE(NoticeShown("【新年红】更换成功"));
}

TEST_F(Chooser, ARefusedFigureIsWornOnceTheAccountAllowsIt) {
  SetAccount(false, Value());
  chooser.ShowPage();
  // Position 6 is beyond the four that this account may wear, so OK leads to the prompt instead.
  host::FindPage(SkinPageV1::kWindowName)->Invoke("choose", {6});
  host::FindPage(SkinPageV1::kWindowName)->Invoke("ok");
  EXPECT_TRUE(host::FindPage("EldershipTips"));
  // The timer looks at the account during this second and finds no parent yet, so the figure must
  // stay.
  Advance(1s);
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(),
            "character/CC/02human/paperman/boy01.x");
  // The parent binds: the next look wears the waiting choice, without the prompt again.
  SetAccount(false, "wx-parent");
  Advance(1s);
  EXPECT_EQ(Use<host::EntityManager>().GetPlayer()->GetMainAssetPath(),
            "character/CC/02human/paperman/boy06.x");
  WaitUntil([&] { return NoticeShown("【新年蓝】更换成功"); });
  // The timer has to stop once the choice is worn, or it would go on looking for nothing.
  EXPECT_FALSE(chooser.timer.IsActive());
}

}  // namespace
}  // namespace tovimar::lumiko
