/*
 * Tests the friend lists from the model up: first the model alone, fed with hand-made records,
 * then the controller that requests lists from a local service and fills that model, and then the
 * older FriendUI and the newcomers' sign-in. A controller request ends in a callback that gets
 * true only if the answer was accepted and taken in. The service tests count on SetUp registering
 * two users in a fixed order, since their SQL rows and friend ids name users 1 and 2. A sign-in by
 * another user empties the lists and shuts out answers still on their way.
 */
#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/Lumiko/cellar/GUI/Friend/FriendUI.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendController.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.h"
#include "Mod/Lumiko/cellar/GUI/SignInNewInvite/SignInNewInvite.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

// The id keys the contact row, while friend_id and user_id both name the other user, so one record
// can serve as a friend, an application or a block. The online flag is a Value so that a test can
// leave it nil.
Record Contact(std::int64_t id, std::int64_t friendId, Value online, std::string lastLogin) {
  return {{"id", id},
          {"friend_id", friendId},
          {"user_id", friendId},
          {"nickname", fmt::format("同学{}", friendId)},
          {"is_online", std::move(online)},
          {"last_login_at", std::move(lastLogin)}};
}

// Keeps the order of the rows, so one comparison checks both who is listed and where.
std::vector<std::int64_t> FriendIds(const std::vector<FriendRow>& rows) {
  std::vector<std::int64_t> ids;
  for (const FriendRow& row : rows) ids.push_back(row.friend_id);
  return ids;
}

class FriendModel : public test::RuntimeTest {
 protected:
  NewFriendModel& model = Use<NewFriendModel>();
};

TEST_F(FriendModel, ListsKeepTheFirstRowsOfTheOrderOnlineFirstThenTheLatestLogin) {
  List records;
  // 205 records exceed both limits, 200 friends and 150 applications. Even numbers are online, and
  // the day 1 + i % 28 runs from 01 to 28, so many rows share a login time and the sort also meets
  // ties.
  for (int i = 1; i <= 205; ++i) {
    records.emplace_back(
        Contact(i, 1000 + i, i % 2 == 0, fmt::format("2026-12-{:02} 10:00:00", 1 + i % 28)));
  }
  ASSERT_TRUE(model.UpadteFriendList(Record{{"user_friends_limit", 300}, {"data", records}}));
  const auto& friends = model.GetFriendList();
  ASSERT_EQ(friends.size(), 200u);
  // The limit from the payload is stored as it came and does not raise the number of rows kept,
  // which stays at 200.
  EXPECT_EQ(model.MaxFriendNum, 300);
  EXPECT_TRUE(std::ranges::is_sorted(friends, [](const FriendRow& a, const FriendRow& b) {
    if (a.is_online != b.is_online) return a.is_online;
    // Comparing the times as text works because their format has a fixed width and starts with the
    // year.
    return a.last_time > b.last_time;
  }));
  EXPECT_TRUE(friends.front().is_online);
  // Applications are passed as a bare list, whereas the friend list expects a record with the rows
  // under "data"; that is why the bare list further down is refused.
  ASSERT_TRUE(model.UpdateApplyList(records));
  EXPECT_EQ(model.GetApplyList().size(), 150u);
  // A payload of another shape changes nothing and is reported.
  EXPECT_FALSE(model.UpadteFriendList(List{}));
  EXPECT_EQ(model.GetFriendList().size(), 200u);
}

TEST_F(FriendModel, TheFilterReadsTheAnswersOwnFlag) {
  const List records = {Contact(1, 11, true, "2026-01-01 00:00:00"),
                        Contact(2, 12, false, "2026-01-02 00:00:00"),
                        Contact(3, 13, Value(), "2026-01-03 00:00:00")};
  const Record payload{{"data", records}};
  // Online first; with every friend shown, the one without a flag sorts among the offline ones.
  for (const auto& [filter, expected] :
       {std::pair{-1, std::vector<std::int64_t>{11, 13, 12}},
        std::pair{0, std::vector<std::int64_t>{12}}, std::pair{1, std::vector<std::int64_t>{11}}}) {
    model.SetFriendListShowState(filter);
    // The payload is passed again after each change of the filter, since the rows are chosen while
    // the list is being updated.
    ASSERT_TRUE(model.UpadteFriendList(payload));
    EXPECT_EQ(FriendIds(model.GetFriendList()), expected) << filter;
  }
}

TEST_F(FriendModel, MembershipAndAddingCompareTheOtherUserNotTheRowKey) {
  ASSERT_TRUE(model.UpadteBlackList(List{Contact(123, 7, false, "")}));
  EXPECT_TRUE(model.HasBlack(7));
  // 123 keys a contact row, not a user: an unrelated user 123 is not blocked.
  EXPECT_FALSE(model.HasBlack(123));
  // An id given as text does not match the number 7; no conversion takes place.
  EXPECT_FALSE(model.HasBlack("7"));
  EXPECT_FALSE(model.HasFriend(7));

  ASSERT_TRUE(model.UpadteFriendList(Record{{"data", List{Contact(5, 50, true, "")}}}));
  // An accepted application whose id happens to be a contact row's id is still a new friend.
  model.AddFriend(
      FriendRow::From(Contact(5, 60, true, "2026-02-02 08:00:00"), FriendRow::Source::Apply));
  // User 50 is already a friend through row 5, so the different row id 9 does not add that user a
  // second time.
  model.AddFriend(FriendRow::From(Contact(9, 50, true, ""), FriendRow::Source::Apply));
  EXPECT_EQ(FriendIds(model.GetFriendList()), (std::vector<std::int64_t>{50, 60}));
  // Appended as offline, unsorted, with its login time.
  EXPECT_FALSE(model.GetFriendList().back().is_online);
  EXPECT_EQ(model.GetFriendList().back().last_time, "2026-02-02 08:00:00");
}

TEST_F(FriendModel, TheFirstCreateRestylesEveryScrollBarOnce) {
  NewFriendView& view = Use<NewFriendView>();
  view.Create();
  // Reads the default skin anew at each call, so the same check works before and after the skin is
  // replaced.
  const auto track = [] { return ruz::ui::ScrollBar::GetDefaultSkin().scrollbar["background"]; };
  EXPECT_EQ(track(), Value("Texture/Caldra/Creator/Mobile/blocks_UI_32bits.png;11 36 7 32"));
  EXPECT_EQ(ruz::ui::ScrollBar::GetDefaultSkin().thumb["background"],
            Value("Texture/Caldra/Creator/Mobile/blocks_UI_32bits.png;2 36 7 32"));
  // The skin is emptied by hand; if the second Create styled the bars again, the background would
  // be back.
  ruz::ui::ScrollBar::SetDefaultSkin({});
  view.Create();
  EXPECT_TRUE(track().IsNil());
  EXPECT_EQ(view.DefaultUIPos.at("FriendPage").zorder, 30);
}

TEST_F(FriendModel, OfflineTimesRoundUpAtEachStep) {
  // Builds the text that the page shows, a label followed by a local time the given number of
  // seconds ago. The function under test has to find the time behind the label and read it as
  // local time.
  const auto ago = [](std::int64_t seconds) {
    return NewFriendModel::GetOfflineTimeStr(
        "上次登录 " + FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime() - seconds)));
  };
  // Seconds are rounded up to minutes, those to hours and those to days. 3541 s make 60 minutes
  // and so 1 hour; 3601 s make 61 minutes and so 2 hours; 23 hours and 1 s make 24 hours and so 1
  // day. One second past 7 days makes 8 days, which is beyond the last step and gives the text for
  // "long ago".
  for (const auto& [seconds, text] :
       std::initializer_list<std::pair<std::int64_t, const char*>>{{0, "0分钟前"},
                                                                   {30, "1分钟前"},
                                                                   {59 * 60, "59分钟前"},
                                                                   {59 * 60 + 1, "1小时前"},
                                                                   {3600 + 1, "2小时前"},
                                                                   {23 * 3600, "23小时前"},
                                                                   {23 * 3600 + 1, "1天前"},
                                                                   {7 * 86400, "7天前"},
                                                                   {7 * 86400 + 1, "很久很久前"}}) {
    EXPECT_EQ(ago(seconds), text) << seconds;
  }
  // Text without a readable time gives an empty string.
  EXPECT_EQ(NewFriendModel::GetOfflineTimeStr("never"), "");
}

/// The controller against the service, with the model that it fills.
class FriendRequests : public test::LumikoTest {
 protected:
  // The order of the two registrations gives the users the ids 1 and 2, and the last call leaves
  // the first of them signed in.
  void SetUp() override {
    LumikoTest::SetUp();
    SignUp("13800002201", "friends-1");
    SignUp("13800002202", "friends-2");
    SignIn("13800002201", "friends-1");
  }

  // A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
  // runs on.
  static void SignIn(const std::string& mobile, const std::string& password) {
    ASSERT_TRUE(test::LogInWithPassword(mobile, password));
  }

  // Turns a request with a callback into a plain result by waiting until the callback has run. The
  // callback writes to locals of this function, so it must not run again after the return. An
  // empty result equals neither true nor false, so a request without an answer fails both kinds of
  // comparison.
  static std::optional<bool> Ask(const std::function<void(NewFriendController::Callback)>& call) {
    std::optional<bool> answer;
    int calls = 0;
    call([&](bool ok) {
      answer = ok;
      ++calls;
    });
    WaitUntil([&] { return answer.has_value(); });
    EXPECT_EQ(calls, 1);
    return answer;
  }

  NewFriendController& controller = Use<NewFriendController>();
};

TEST_F(FriendRequests, RefusalsWithoutAMessageAndLostAnswersCallBackFalse) {
  FriendRow other;
  other.id = 2;
  other.nickname = "小蓝";
  // One kind answers with status 400 and a body without a message, the other loses the answer. The
  // caller must hear false in both cases and not be left waiting.
  for (const local::Fault::Kind kind : {local::Fault::Kind::Status, local::Fault::Kind::Drop}) {
    lumiko_->AddFault({.on = {"POST", "/contacts"}, .kind = kind, .status = 400, .body = "{}"});
    EXPECT_EQ(Ask([&](auto cb) { controller.RequestAddFriend(other, cb); }), false);
    lumiko_->ClearFaults();
  }
  lumiko_->AddFault({.on = {"DELETE", "/contacts/delete/"}, .status = 400, .body = "{}"});
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestDeleteFriend(other, cb); }), false);
  lumiko_->ClearFaults();

  // A success status whose code is a refusal is no success.
  lumiko_->AddFault({.on = {"GET", "/contacts"},
                     .status = 200,
                     .body = R"({"code": 500, "message": "忙", "data": {"data": []}})"});
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestFriendList(cb); }), false);
  lumiko_->ClearFaults();
  // A success that cannot be taken in is a failed request, with that toast.
  lumiko_->AddFault({.on = {"GET", "/contacts"},
                     .status = 200,
                     .body = R"({"code": 200, "data": {"data": [5]}})"});
  // The inner list holds the number 5 where a contact record belongs, so the model cannot take the
  // answer in although its code is 200.
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestFriendList(cb); }), false);
  EXPECT_EQ(Use<host::Notices>().Shown().back().text, "请求好友数据异常，请重新打开界面");
  lumiko_->ClearFaults();

  // The same request succeeds once the faults are gone, which shows that the refusals above came
  // from them. An empty search text still calls back false.
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestAddFriend(other, cb); }), true);
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestSearchFriend("", cb); }), false);
}

TEST_F(FriendRequests, AnotherUsersSignInStartsWithEmptyLists) {
  // The block is written straight to the database: user 1 has blocked user 2.
  lumiko_->Sql("INSERT INTO contactBlocks(userId, blockedId, createdAt) VALUES (1, 2, 'now')");
  EXPECT_EQ(Ask([&](auto cb) { controller.RequestBlackList(cb); }), true);
  EXPECT_TRUE(Use<NewFriendModel>().HasBlack(2));
  // No list is requested after this sign-in, so the sign-in itself must have emptied the model.
  SignIn("13800002202", "friends-2");
  EXPECT_FALSE(Use<NewFriendModel>().HasBlack(2));
  EXPECT_TRUE(Use<NewFriendModel>().GetBlackList().empty());
}

TEST_F(FriendRequests, AnAnswerThatArrivesAfterAnotherSignInFillsNoList) {
  lumiko_->Sql("INSERT INTO contactBlocks(userId, blockedId, createdAt) VALUES (1, 2, 'now')");
  lumiko_->Sql("INSERT INTO contacts(userId, friendId, createdAt) VALUES (1, 2, 'now')");
  // Held answers stay at the service until ReleaseHeld, which lets the test change the user
  // between a request and its answer.
  lumiko_->AddFault({.on = {"GET", "/contacts/blocks"}, .kind = local::Fault::Kind::Hold});
  lumiko_->AddFault({.on = {"GET", "/contacts"}, .kind = local::Fault::Kind::Hold});
  // Compares whole request lines, so "/contacts" does not also count the request for
  // "/contacts/blocks".
  const auto asked = [this](std::string_view line) {
    return std::ranges::count(lumiko_.RequestLines(), "GET /api/game" + std::string(line)) == 1;
  };
  std::optional<bool> answer;
  controller.RequestBlackList([&](bool ok) { answer = ok; });
  FriendUI& older = Use<FriendUI>();
  bool olderCalled = false;
  older.GetFriend([&] { olderCalled = true; });
  // Both requests must have reached the service before the next sign-in, or they would not belong
  // to the first user.
  WaitUntil([&] { return asked("/contacts/blocks") && asked("/contacts"); });

  // The first user's lists were asked for; the second has signed in before they came.
  SignIn("13800002202", "friends-2");
  lumiko_->ClearFaults();
  lumiko_->ReleaseHeld();
  WaitUntil([&] { return answer.has_value(); });
  // The two callers treat a late answer differently: the controller calls back with false, while
  // FriendUI drops the answer and never calls back.
  EXPECT_FALSE(*answer);
  EXPECT_FALSE(Use<NewFriendModel>().HasBlack(2));
  // Gives a callback that must not come the time to come.
  Advance(1s);
  EXPECT_FALSE(olderCalled);
  EXPECT_TRUE(older.vars["friends"].IsNil());
}

TEST(OlderFriends, RowsReadTheNestedUserAndNeverShowAWholeNumber) {
  const Record user{{"id", 9}, {"mobile", "13912345678"}, {"no", "100009"}};
  // Without a nickname the row shows the first seven digits of the number, so the whole number is
  // never on screen.
  EXPECT_EQ(FriendUI::SearchRow(user)["nickname"], Value("1391234"));
  const Value contact = Record{{"id", 3}, {"is_online", true}, {"friend", user}};
  const Record row = FriendUI::ContactRow(contact, "friend");
  EXPECT_EQ(row["nickname"], Value("1391234"));
  // The friend's id is taken from the nested user, 9, and not from the contact row, whose id is 3.
  EXPECT_EQ(row["friend_id"], Value(9));
  EXPECT_EQ(row["no"], Value("100009"));
  EXPECT_EQ(row["is_online"], Value(true));

  List rows = {Record{{"nickname", "a"}, {"is_online", true}},
               Record{{"nickname", "c"}, {"is_online", false}},
               Record{{"nickname", "b"}, {"is_online", true}}};
  // Online rows come first. The two of them, "a" and then "b" in the input, come out as "b" and
  // "a", with the offline "c" behind them.
  FriendUI::Order(rows);
  EXPECT_EQ(rows[0]["nickname"], Value("b"));
  EXPECT_EQ(rows[1]["nickname"], Value("a"));
  EXPECT_EQ(rows[2]["nickname"], Value("c"));
}

TEST_F(FriendRequests, OlderBlocksTakeTheCodeAndApplicationsStopAtTwenty) {
  FriendUI& friends = Use<FriendUI>();
  // The status is 200 and only the code 500 refuses, so block and unblock must read the code to
  // return false.
  for (const char* path : {"/contacts/block/", "/contacts/unblock/"}) {
    lumiko_->AddFault({.on = {"GET", path},
                       .status = 200,
                       .body = R"({"code": 500, "message": "不能拉黑", "data": null})"});
  }
  EXPECT_FALSE(friends.block(2));
  EXPECT_FALSE(friends.unblock(2));
  lumiko_->ClearFaults();
  EXPECT_TRUE(friends.block(2));
  EXPECT_TRUE(friends.unblock(2));

  List applications;
  // 26 applications with one already answered leave 25 to show, more than the list takes, so the
  // limit is what ends it.
  for (int i = 1; i <= 26; ++i) {
    applications.emplace_back(Record{{"id", i},
                                     {"status", i == 3 ? 1 : 0},
                                     {"user", Record{{"id", 100 + i}, {"nickname", "同学"}}}});
  }
  lumiko_->AddFault({.on = {"GET", "/contacts/new-friends"},
                     .status = 200,
                     .body = json::Encode(Record{{"code", 200}, {"data", applications}})});
  bool called = false;
  friends.GetApply([&] { called = true; });
  WaitUntil([&] { return called; });
  const List& apply = friends.vars["apply"].Items();
  ASSERT_EQ(apply.size(), FriendUI::kMaxApplications);
  // The one answered already is skipped, but counts for the positions.
  EXPECT_EQ(apply[2]["id"], Value(4));
  EXPECT_EQ(apply[2]["index"], Value(4));
}

TEST_F(FriendRequests, ANewcomersSignInThatTheCodeRefusesChangesNothing) {
  SignInNewInvite& signIn = Use<SignInNewInvite>();
  // Ties user 1 to the inviter 2, and must be in place before the sign-in data is requested.
  lumiko_->Sql("INSERT INTO inviteBindings(userId, inviterId, boundAt) VALUES (1, 2, 'now')");
  signIn.RequestSignData();
  // The list is an optional that stays empty until the answer has arrived, so it must not be read
  // before this wait ends.
  WaitUntil([&] { return signIn.GetSignList().has_value(); });
  ASSERT_EQ(signIn.GetSignList()->size(), 7u);
  EXPECT_EQ((*signIn.GetSignList())[0].state, SignInNewInvite::Signin);

  // The status reports success and the data even names day 1; only the code 409 tells that nothing
  // was signed.
  lumiko_->AddFault(
      {.on = {"GET", "/together/sign"},
       .status = 200,
       .body = R"({"code": 409, "message": "今天已经签到过了", "data": {"day_num": "1"}})"});
  signIn.SignInInvite();
  // The refusal is shown, and nothing is signed.
  WaitUntil([] {
    return std::ranges::any_of(Use<host::Notices>().Shown(), [](const host::Notice& notice) {
      return notice.text == "今天已经签到过了";
    });
  });
  EXPECT_EQ(signIn.DataModel->sign_count, 0);
  EXPECT_EQ((*signIn.GetSignList())[0].state, SignInNewInvite::Signin);
  lumiko_->ClearFaults();

  // With the fault gone the same call signs the first day: the count goes from 0 to 1, that day
  // becomes Signed, and the second one is not open yet.
  signIn.SignInInvite();
  WaitUntil([&] { return signIn.DataModel->sign_count == 1; });
  EXPECT_EQ((*signIn.GetSignList())[0].state, SignInNewInvite::Signed);
  EXPECT_EQ((*signIn.GetSignList())[1].state, SignInNewInvite::NotSign);
}

}  // namespace
}  // namespace tovimar::lumiko
