#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteController.h"
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteView.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/SignInNewInvite/SignInNewInvite.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/net/HttpClient.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;

/// The invite-a-friend programme's requests against the service.
class InviteRequests : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    SignUp("13800002241", "invite-1");
    SignUp("13800002242", "invite-2");
    SignIn("13800002241", "invite-1");
    controller.Init();
  }

  static void SignIn(const std::string& mobile, const std::string& password) {
    ASSERT_TRUE(test::LogInWithPassword(mobile, password));
  }

  std::size_t Sent(std::string_view method, std::string_view path) {
    return lumiko_->Requests({std::string(method), std::string(path)}).size();
  }

  /// What one request gave: its success's value, or its error's message.
  struct Outcome {
    std::optional<Value> success;
    std::optional<Value> error;
    int calls = 0;
  };
  static std::pair<InviteController::Success, InviteController::Error> Into(Outcome& outcome) {
    return {[&outcome](const Value& value) {
              outcome.success = value;
              ++outcome.calls;
            },
            [&outcome](const Value& message) {
              outcome.error = message;
              ++outcome.calls;
            }};
  }

  InviteController& controller = Use<InviteController>();
};

TEST_F(InviteRequests, ChangingRequestsShareOneBusyMarkThatEveryOutcomeReleases) {
  lumiko_->AddFault({.on = {"GET", "/together/box"}, .kind = local::Fault::Kind::Hold});
  Outcome chest;
  auto [chestDone, chestFailed] = Into(chest);
  controller.ReqOpenChest(chestDone, chestFailed);
  WaitUntil([&] { return Sent("GET", "/together/box") == 1; });

  // While the chest waits, another chest and a purchase are refused at once; a status read is not
  // held back.
  Outcome second;
  Outcome purchase;
  auto [secondDone, secondFailed] = Into(second);
  auto [purchaseDone, purchaseFailed] = Into(purchase);
  controller.ReqOpenChest(secondDone, secondFailed);
  controller.ReqBuyGoods(1, purchaseDone, purchaseFailed);
  EXPECT_EQ(second.error, Value("请勿频繁操作！"));
  EXPECT_EQ(purchase.error, Value("请勿频繁操作！"));
  Outcome status;
  auto [statusDone, statusFailed] = Into(status);
  controller.ReqGetInviteStatus(statusDone, statusFailed);
  WaitUntil([&] { return status.calls == 1; });
  EXPECT_TRUE(status.success);
  EXPECT_TRUE(controller.requestLock);

  // A refusal with a body gives its message, and frees the mark. The service has sent its answer
  // before the client has read it, so the wait is for the client's outcome.
  lumiko_->ReleaseHeld();
  WaitUntil([&] { return chest.calls == 1; });
  EXPECT_EQ(chest.calls, 1);
  EXPECT_EQ(chest.error, Value("没有可以开启的宝箱"));
  EXPECT_EQ(Sent("GET", "/together/box"), 1u);
  EXPECT_FALSE(controller.requestLock);

  // A binding whose answer never came frees it as well, with no message.
  lumiko_->AddFault({.on = {"POST", "/together"}, .kind = local::Fault::Kind::Drop});
  Outcome lost;
  auto [lostDone, lostFailed] = Into(lost);
  controller.ReqSummitInviteCode("000000", lostDone, lostFailed);
  WaitUntil([&] { return lost.calls == 1; });
  EXPECT_EQ(lost.error, Value());
  Outcome again;
  auto [againDone, againFailed] = Into(again);
  controller.ReqSummitInviteCode("000000", againDone, againFailed);
  WaitUntil([&] { return again.calls == 1; });
  EXPECT_EQ(Sent("POST", "/together"), 2u);
  EXPECT_EQ(again.error, Value("邀请码不存在"));
}

TEST_F(InviteRequests, ASuccessStatusWhoseCodeRefusesIsAFailure) {
  lumiko_->AddFault({.on = {"GET", "/together/goods"},
                     .status = 200,
                     .body = R"({"code": 500, "message": "商店休息中", "data": []})"});
  Outcome goods;
  auto [done, failed] = Into(goods);
  controller.ReqGetShopList(done, failed);
  WaitUntil([&] { return goods.calls == 1; });
  EXPECT_FALSE(goods.success);
  EXPECT_EQ(goods.error, Value("商店休息中"));
}

TEST_F(InviteRequests, AnswersForTheUserBeforeAreDropped) {
  InviteView& view = Use<InviteView>();
  view.Init();
  SignInNewInvite& signIn = Use<SignInNewInvite>();
  lumiko_->AddFault({.on = {"GET", "/together/index"}, .kind = local::Fault::Kind::Hold});
  lumiko_->AddFault({.on = {"GET", "/together/sign/log"}, .kind = local::Fault::Kind::Hold});
  view.GetInviteStatus();
  signIn.RequestSignData();
  WaitUntil([&] {
    return Sent("GET", "/together/index") == 1 && Sent("GET", "/together/sign/log") == 1;
  });
  SignIn("13800002242", "invite-2");
  lumiko_->ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] {
    return lumiko_->Requests({"GET", "/together/index"})[0].status != 0 &&
           lumiko_->Requests({"GET", "/together/sign/log"})[0].status != 0;
  }));
  // The late answers were sent before these were asked, so by the time these are answered the
  // client has read those as well.
  Outcome status;
  auto [statusDone, statusFailed] = Into(status);
  controller.ReqGetInviteStatus(statusDone, statusFailed);
  bool logRead = false;
  api::Send({.url = "/together/sign/log"}, [&logRead](const api::Response&) { logRead = true; });
  WaitUntil([&] { return status.calls == 1 && logRead; });
  ASSERT_TRUE(status.success);
  // The first user's code and sign-in log never reach the second user's pages.
  EXPECT_FALSE(Use<InviteModel>().myInviteCode);
  EXPECT_FALSE(signIn.DataModel);
}

// The open page asks again by itself for a status that did not come, and tells its own failure
// once, not at each of its retries.
TEST_F(InviteRequests, TheOpenPageTellsAMissingStatusOnce) {
  InviteView& view = Use<InviteView>();
  view.Init();
  view.ShowPage();
  test::WaitForNetwork();
  lumiko_->AddFault(
      {.on = {"GET", "/together/index"}, .status = 503, .times = local::Fault::kAlways});
  const auto told = [&] {
    return std::ranges::count(notices_, std::string("请求结伴同行数据错误"));
  };
  view.GetInviteStatus();
  test::WaitForNetwork();
  EXPECT_EQ(told(), 1);
  const std::size_t asked = Sent("GET", "/together/index");
  test::Elapse(35s);
  EXPECT_EQ(Sent("GET", "/together/index"), asked + 3);
  EXPECT_EQ(told(), 1);
}

TEST(NewcomerDays, StatesFollowTheDaysSignedAndWhetherTodayIsSigned) {
  using enum SignInNewInvite::SignType;
  for (const auto& [days, today, states] :
       std::initializer_list<std::tuple<int, int, std::vector<std::int64_t>>>{
           {0, 0, {Signin, NotSign, NotSign, NotSign, NotSign, NotSign, NotSign}},
           {3, 1, {Signed, Signed, Signed, NotSign, NotSign, NotSign, NotSign}},
           {3, 0, {Signed, Signed, Signed, Signin, NotSign, NotSign, NotSign}},
           {7, 0, {Signed, Signed, Signed, Signed, Signed, Signed, Signed}}}) {
    SignInNewInvite signIn;
    signIn.DataModel = SignInNewInvite::Log{.sign_count = days, .today_signed = today};
    signIn.UpdateSignList();
    std::vector<std::int64_t> shown;
    for (const SignInNewInvite::Day& day : signIn.DataModel->signlist) shown.push_back(day.state);
    EXPECT_EQ(shown, states) << days << " days, today " << today;
  }
}

TEST_F(InviteRequests, ACurrencyPresentGoesIntoTheWalletAndASkinIntoItsPopup) {
  Lifetime owner;
  ShareSkin::Register(owner);
  SignInNewInvite& signIn = Use<SignInNewInvite>();
  lumiko_->Sql("INSERT INTO inviteBindings(userId, inviterId, boundAt) VALUES (1, 2, 'now')");
  signIn.RequestSignData();
  WaitUntil([&] { return signIn.GetSignList().has_value(); });
  const auto coins = [] {
    for (const Value& row : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return std::int64_t{0};
  };
  // The wallet shown is the service's, which has credited the present with the sign-in.
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) VALUES (1, 1, 80)");
  signIn.ShowPresentsDay(4);
  WaitUntil([&] { return coins() == 80; });
  ASSERT_TRUE(host::FindPage("CommonReward"));
  EXPECT_FALSE(host::FindPage("ShareSkin"));

  signIn.ShowPresentsDay(7);
  ASSERT_TRUE(host::FindPage("ShareSkin"));
  EXPECT_EQ(ShareSkin::Held().item["item_path"], Value("character/v3/Avatar/explorer.x"));
  EXPECT_EQ(ShareSkin::Held().item["item_name"], Value("小小探险家"));
  EXPECT_EQ(ShareSkin::Held().shareFrom, Value(ShareSkin::kFromObtained));
  EXPECT_EQ(coins(), 80);
}

}  // namespace
}  // namespace tovimar::lumiko
