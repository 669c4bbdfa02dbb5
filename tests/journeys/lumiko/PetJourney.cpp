#include <chrono>
#include <string>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The pet that follows a pupil is hers: it follows her on each device she signs in on, and goes
// with her when another child signs in on the same one.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kAnn[] = "13900005301";
constexpr char kBea[] = "13900005302";
constexpr char kPassword[] = "pets-53";

class LumikoPets : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& StartClient() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    return app;
  }

  static Value Followed(App& app) {
    app.Activate();
    return Use<host::LocalData>().LoadLocalData("PetId", 0);
  }

  /// Ann, with 1000 coins, has chosen a pet of 800 on the pets tab; the answer of its unlock will
  /// be lost on its way back.
  App& UnlockingAPetWhoseAnswerIsLost() {
    App& app = StartClient();
    lumiko_.SignUp(kAnn, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '安安'");
    lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 1000 FROM users");
    PublishHall(lumiko_);
    EnterHallWithPassword(app, kAnn, kPassword);
    CloseServerNotice(app);
    app.Until([] { return Wallet(1) == 1000; });
    OpenPets(app);
    app.Click("select_310012");
    app.Until("※花费800澜苔币解锁");
    lumiko_->AddFault({.on = {"POST", "/pet/unlock"}, .kind = local::Fault::Kind::LoseAnswer});
    return app;
  }

  /// In the pets tab of the own centre, from the HUD.
  static void OpenPets(App& app) {
    app.Click("ClickPet");
    app.UntilPage("NewUserInfo");
    app.Until("※注册正式账号即可免费领取");
  }

  static void ClosePets(App& app) {
    app.Click("close_center");
    app.UntilClosed("NewUserInfo");
  }

  /// Ann and her sister Bea are signed up; Ann, in the hall, has the pets tab open.
  App& AnnOnThePetsTabWithHerSisterSignedUp() {
    App& desk = StartClient();
    for (const char* mobile : {kAnn, kBea}) {
      lumiko_.SignUp(mobile, kPassword);
      lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                   {mobile == std::string_view(kAnn) ? "安安" : "贝贝", mobile});
    }
    PublishHall(lumiko_);
    EnterHallWithPassword(desk, kAnn, kPassword);
    CloseServerNotice(desk);
    OpenPets(desk);
    return desk;
  }

  /// Through the menu's 切换账号, and in again as that pupil.
  static void SignInAs(App& app, std::string_view mobile) {
    ChangeAccountTo(app, mobile, kPassword);
    CloseServerNotice(app);
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoPets, APetFollowsItsOwnerOnEachDeviceAndNoOtherChild) {
  App& desk = AnnOnThePetsTabWithHerSisterSignedUp();
  desk.Click("select_303006");
  desk.Click("pet_unlock");
  desk.Until("解锁成功");
  desk.Click("pet_follow");
  desk.Until("跟随成功");
  desk.Until("跟随中");
  ClosePets(desk);
  EXPECT_EQ(Followed(desk), Value(lumiko::Pet::kFirstPet));

  // Her sister on the same device has no pet of hers beside her.
  SignInAs(desk, kBea);
  desk.Until([&] { return Followed(desk) == Value(0); });
  OpenPets(desk);
  desk.Advance(1s);
  EXPECT_FALSE(desk.Shows("跟随中"));
  desk.Shot(fmt::format("lumiko-pets-sister-{}", GetParam().name));
  ClosePets(desk);

  // Back on this device, and on another one, the pet follows her again; there the pets did not
  // come at first, and come once the service answers again.
  SignInAs(desk, kAnn);
  desk.Until([&] { return Followed(desk) == Value(lumiko::Pet::kFirstPet); });
  App& phone = StartClient();
  lumiko_->AddFault({.on = {"GET", "/pet/list"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  EnterHallWithPassword(phone, kAnn, kPassword);
  CloseServerNotice(phone);
  phone.Until([] { return Use<host::Game>().IsStarted(); });
  phone.Advance(2s);
  EXPECT_EQ(Followed(phone), Value(0));
  lumiko_->ClearFaults();
  phone.Click("ClickFriend");
  phone.Until([&] { return Followed(phone) == Value(lumiko::Pet::kFirstPet); });
}

// A pet bought whose answer was lost: the service took its price and gave it, so once it answers
// again the bar shows its wallet and the tab the pet owned, ready to follow.
TEST_P(LumikoPets, APetBoughtWhoseAnswerWasLostShowsItselfOwnedOnceTheServiceAnswers) {
  App& app = UnlockingAPetWhoseAnswerIsLost();
  app.Click("pet_unlock");
  app.Until("解锁失败");
  // Any answer of the service is a sign that it is back.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickFriend");
  app.UntilPage("NewFriendView");
  host::ClosePage("NewFriendView");
  app.Until([] { return Wallet(1) == 200; });
  app.Until([&] {
    app.Advance(1s);
    return app.GetDriver().Find("pet_follow").has_value();
  });
  app.Shot(fmt::format("lumiko-pets-lost-answer-{}", GetParam().name));
}

// The same with the service away for longer than a retry after the lost answer: the tab says
// that the pets do not come meanwhile, and once the service is back it shows the pet owned.
TEST_P(LumikoPets, APetBoughtWhoseAnswerWasLostShowsItselfOwnedAfterALongerOutage) {
  App& app = UnlockingAPetWhoseAnswerIsLost();
  lumiko_.GoDown();
  app.Click("pet_unlock");
  app.Until("解锁失败");
  app.Advance(25s);
  app.Until("宠物暂时获取不到，请稍后再试");
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return app.GetDriver().Find("pet_follow").has_value();
  });
  app.Until([] { return Wallet(1) == 200; });
  app.Shot(fmt::format("lumiko-pets-lost-answer-outage-{}", GetParam().name));
}

// A follow whose answer was lost was made: once the service answers again the pet follows her and
// the tab says so. A follow or a stop that the service refuses says so, and changes nothing.
TEST_P(LumikoPets, AFollowWhoseAnswerWasLostFollowsAsTheServiceHasItAndARefusalIsTold) {
  App& app = StartClient();
  SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height}, {kAnn, kPassword, "安安"});
  OpenPets(app);
  app.Click("pet_unlock");
  app.Until("解锁成功");
  const local::RequestFilter follow{"POST", "/pet/follow"};
  lumiko_->AddFault({.on = follow, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("pet_follow");
  app.Until(
      [&] { return lumiko_->Sql("SELECT followed FROM userPets")[0]["followed"] == Value(1); });
  app.Advance(1s);
  EXPECT_EQ(Followed(app), Value(0));
  app.Advance(10s);
  app.Until([&] { return Followed(app) == Value(lumiko::Pet::kFirstPet); });
  app.Until("跟随中");
  app.Until([&] { return app.GetDriver().Find("pet_cancel_follow").has_value(); });
  app.Shot(fmt::format("lumiko-pets-lost-follow-{}", GetParam().name));

  const auto refuse = [&] {
    lumiko_->AddFault(
        {.on = follow, .status = 400, .body = R"({"code": 7, "message": "还没有这只宠物"})"});
  };
  refuse();
  app.Click("pet_cancel_follow");
  app.Until("取消跟随失败");
  EXPECT_EQ(Followed(app), Value(lumiko::Pet::kFirstPet));
  app.Advance(3s);
  app.Click("pet_cancel_follow");
  app.Until("取消跟随成功");
  refuse();
  app.Click("pet_follow");
  app.Until("还没有这只宠物");
  EXPECT_EQ(Followed(app), Value(0));
}

// A pupil without coins asks for a pet of a price: the refusal says so and nothing changes, also
// when the service refuses with a success status.
TEST_P(LumikoPets, AnUnlockRefusedSaysSoAndLeavesThePetLocked) {
  App& app = StartClient();
  SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height}, {kAnn, kPassword, "安安"});
  OpenPets(app);
  app.Click("select_310012");
  app.Until("※花费800澜苔币解锁");
  app.Click("pet_unlock");
  app.Until("解锁失败");
  app.Advance(3s);
  lumiko_->AddFault({.on = {"POST", "/pet/unlock"},
                     .status = 200,
                     .body = R"({"code": 7, "message": "澜苔币不足", "data": {}})"});
  app.Click("pet_unlock");
  app.Until("澜苔币不足");
  EXPECT_TRUE(app.GetDriver().Find("pet_unlock").has_value());
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM userPets").empty());
  app.Shot(fmt::format("lumiko-pets-refused-{}", GetParam().name));
}

// A follow or a stop whose answer comes after another child has signed in on the device is the
// first child's: the next one gets no pet of hers beside him, and is told nothing of it.
TEST_P(LumikoPets, AFollowOrAStopAnsweredAfterAnotherSignedInIsNotTheNextChilds) {
  App& desk = AnnOnThePetsTabWithHerSisterSignedUp();
  desk.Click("pet_unlock");
  desk.Until("解锁成功");
  const local::RequestFilter follow{"POST", "/pet/follow"};
  for (const char* press : {"pet_follow", "pet_cancel_follow"}) {
    SCOPED_TRACE(press);
    desk.Until([&] { return desk.GetDriver().Find(press).has_value(); });
    lumiko_->AddFault({.on = follow, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    desk.Click(press);
    desk.Until([&] { return lumiko_->Requests(follow).size() == 1; });
    SignInAs(desk, kBea);
    desk.Until([&] { return Followed(desk) == Value(0); });
    const std::size_t heard = desk.notices.size();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    for (int second = 0; second < 3; ++second) desk.Advance(1s);
    EXPECT_EQ(Followed(desk), Value(0)) << "her pet beside him";
    const std::vector<std::string> told(desk.notices.begin() + static_cast<std::ptrdiff_t>(heard),
                                        desk.notices.end());
    EXPECT_THAT(told, testing::Not(testing::Contains(testing::HasSubstr("跟随"))));
    desk.Shot(fmt::format("lumiko-pets-{}-after-a-change-of-account-{}", press, GetParam().name));
    // Back in as her, her pet is as the service has it.
    SignInAs(desk, kAnn);
    const Value hers =
        press == std::string_view("pet_follow") ? Value(lumiko::Pet::kFirstPet) : Value(0);
    desk.Until([&] { return Followed(desk) == hers; });
    desk.Click("ClickPet");
    desk.UntilPage("NewUserInfo");
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoPets, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
