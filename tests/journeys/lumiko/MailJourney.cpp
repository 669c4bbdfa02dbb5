#include <set>
#include <string>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900000303";
constexpr char kPassword[] = "mail-303";
constexpr char kCoins[] = R"([{"prop_id": 1, "prop_num": 50, "prop_icon_url": "coin.png"}])";
constexpr char kStar[] = R"([{"prop_id": 3, "prop_num": 2, "prop_icon_url": "star.png"}])";

class LumikoMail : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  /// A user who has a role already.
  void SignUp() {
    ASSERT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小邮差'");
  }

  void Send(std::string_view title, int status, int annexStatus, std::string_view annexes,
            std::string_view time) {
    lumiko_->Sql(
        "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
        "VALUES ((SELECT id FROM users), ?, '谢谢你这周认真上课，这是给你的奖励。', ?, ?, ?, ?)",
        {std::string(title), std::string(time), status, annexStatus, std::string(annexes)});
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  static std::int64_t Wallet(std::int64_t currency) {
    for (const Value& row :
         Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(currency)) return row["amount"].ToInteger().value_or(0);
    }
    return 0;
  }

  /// Through the password page and StartLearning into the hall.
  void EnterHall(App& app) {
    app.UntilPage("MainLogin");
    app.Click("password_page");
    app.UntilPage("MainLogin");
    app.Type("account", kMobile);
    app.Type("password", kPassword);
    app.Click("agree");
    app.Advance(4s);
    Shot(app, "login-password");
    app.Click("login_password");
    app.UntilPage("StartLearning");
    app.Click("start_learning");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    CloseServerNotice(app);
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoMail, ClaimsAllOnceTheServiceIsBackAndDeletesOnlyWhatIsDone) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  SignUp();
  PublishHall(lumiko_);
  Send("本周学习奖励", 0, 0, kCoins, "2026-12-28 09:00:00");
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  Send("星星奖励", 1, 0, kStar, "2026-12-27 12:00:00");
  Send("寒假安排", 1, 2, "[]", "2026-12-28 15:00:00");
  Send("新年快乐", 0, 2, "[]", "2026-12-26 08:00:00");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 360 FROM users");
  EnterHall(app);
  EXPECT_EQ(Wallet(1), 360);

  // The HUD's mail button carries a dot while something waits for the user.
  EXPECT_EQ(host::ApplyFilters("Mod.Lumiko.Mail.TodoLen"), Value(4));
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有4封待处理的邮件");
  Shot(app, "mail");

  // One mail's reward, claimed alone: the service credits it, and the HUD shows its figure.
  const auto served = [&](int currency) {
    return lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = ?", {currency})[0]["amount"];
  };
  app.Click("mail_2");
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Until([] { return Wallet(1) == 410; });
  EXPECT_EQ(served(1), Value(410));
  EXPECT_TRUE(app.Shows("410"));
  app.Click("close_mail_reward");
  app.Until("当前有3封待处理的邮件");

  lumiko_.GoDown();
  app.Click("receive_all");
  auto& mail = Use<lumiko::Mail>();
  app.Until([&] {
    return std::ranges::count(mail.mailList, lumiko::MailRecord::kUnclaimed,
                              &lumiko::MailRecord::annex_status) == 2;
  });
  EXPECT_FALSE(host::FindPage("MailReward"));
  app.Until("网络开小差了，重试一下吧");
  EXPECT_EQ(std::ranges::count(app.notices, "网络开小差了，重试一下吧"), 1) << "said once";
  lumiko_->ClearFaults();

  app.Click("receive_all");
  app.UntilPage("MailReward");
  app.Until("x50");
  EXPECT_TRUE(app.Shows("澜苔星"));
  Shot(app, "mail-reward");
  // The service has credited the claim, once, and the HUD shows its figure.
  app.Until([] { return Wallet(1) == 460; });
  EXPECT_EQ(served(1), Value(460));
  EXPECT_EQ(Wallet(3), 2);
  EXPECT_EQ(served(3), Value(2));
  EXPECT_TRUE(app.Shows("460"));
  app.Click("close_mail_reward");
  app.Until("当前有1封待处理的邮件");

  app.Click("delete_all");
  app.UntilPage("MailConfirm");
  Shot(app, "mail-confirm");
  app.Click("confirm_delete_all");
  app.Until([&] { return mail.mailList.size() == 1; });
  EXPECT_EQ(mail.mailList[0].title, "新年快乐");
  app.Until([&] { return lumiko_->Sql("SELECT * FROM mails").size() == 1; });
  Shot(app, "mail-after-delete");
  app.Click("mail_close");

  // The next run of the client finds the coins where the service keeps them.
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  app.UntilPage("StartLearning");
  EXPECT_EQ(Wallet(1), 460);
  EXPECT_EQ(served(1), Value(460));
}

// A skin or a prop that a mail gives is the child's once the mail is claimed, alone or with the
// others: the skins page has the skin to wear, as the reward's pop-up said, and the cards are
// where the month's calendar counts them.
TEST_P(LumikoMail, ASkinOrAPropThatAMailGivesIsTheChildsOnceClaimed) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  SignUp();
  PublishHall(lumiko_);
  const auto skin = [](int id, std::string_view path, std::string_view name) {
    return fmt::format(
        R"([{{"prop_id": {}, "prop_num": 1, "prop_category_id": "skin", "item_path": "{}", )"
        R"("item_name": "{}"}}])",
        id, path, name);
  };
  Send("运动会奖励", 0, 0, skin(8, "character/CC/02human/actor/actor_athlete.x", "运动健将"),
       "2026-12-28 09:00:00");
  // With the skin, two re-sign cards, a prop that the month's calendar counts.
  std::string magic = skin(5, "character/CC/artwar/movie/wizard.x", "魔法师");
  magic.insert(magic.size() - 1, R"(, {"prop_id": 7, "prop_num": 2})");
  Send("魔法课奖励", 1, 0, magic, "2026-12-27 09:00:00");
  EnterHall(app);
  host::ApplyFilters("Mod.Lumiko.HUD.ClickEmail");
  app.UntilPage("Mail");
  app.Click("mail_1");
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Until("运动健将");
  app.Click("close_mail_reward");
  app.UntilClosed("MailReward");
  app.Click("receive_all");
  app.UntilPage("MailReward");
  app.Until("魔法师");
  app.Click("close_mail_reward");
  app.UntilClosed("MailReward");
  app.Click("mail_close");
  app.UntilClosed("Mail");

  OpenSkinsFromTheMenu(app);
  std::set<std::string> owned;
  for (int shown = 0; shown < 3; ++shown) {
    app.Until([] { return !host::FindPage("SkinPage")->GetValue("skinRows").Items().empty(); });
    for (const Value& row : host::FindPage("SkinPage")->GetValue("skinRows").Items()) {
      if (row["owned"].IsTruthy()) owned.insert(row["name"].TextOr());
    }
    if (!app.GetDriver().Find("page_next")) break;
    app.Click("page_next");
    app.Advance(1s);
  }
  Shot(app, "mail-skins");

  EXPECT_TRUE(owned.contains("运动健将")) << "the skin of the mail claimed alone";
  EXPECT_TRUE(owned.contains("魔法师")) << "the skin of the mails claimed together";
  EXPECT_EQ(lumiko_->Sql("SELECT num FROM userProps WHERE propId = 7"),
            (List{Value(Record{{"num", 2}})}))
      << "the cards are props, not a currency of the wallet";
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoMail, kLumikoScreens, ScreenName);

class LumikoMailAway : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  /// The client at the sign-in, for a user who has a role already.
  App& Started() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    EXPECT_FALSE(lumiko_.SignUp(kMobile, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小邮差'");
    PublishHall(lumiko_);
    return app;
  }

  void Send(std::string_view title, int status, int annexStatus, std::string_view annexes,
            std::string_view time) {
    lumiko_->Sql(
        "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
        "VALUES ((SELECT id FROM users), ?, '这是给你的信。', ?, ?, ?, ?)",
        {std::string(title), std::string(time), status, annexStatus, std::string(annexes)});
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-mail-away-{}-{}", name, GetParam().name));
  }

  std::vector<std::string> Held() {
    std::vector<std::string> titles;
    for (const Value& row : lumiko_->Sql("SELECT title FROM mails ORDER BY id")) {
      titles.push_back(row["title"].TextOr());
    }
    return titles;
  }

  static std::vector<std::string> Listed() {
    std::vector<std::string> titles;
    for (const auto& mail : Use<lumiko::Mail>().mailList) titles.push_back(mail.title);
    std::ranges::sort(titles);
    return titles;
  }

  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  LumikoLocal lumiko_;
};

// A mail deleted while the service is away is still the service's: it stays in the list, the
// child is told, and its reward is claimed once, when the service is back.
TEST_P(LumikoMailAway, AMailDeletedWhileTheServiceIsAwayStaysListedAndIsClaimedOnce) {
  App& app = Started();
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  Send("寒假安排", 1, 2, "[]", "2026-12-28 15:00:00");
  Send("新年快乐", 0, 2, "[]", "2026-12-26 08:00:00");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 360 FROM users");
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有2封待处理的邮件");
  const std::vector<std::string> all = {"寒假安排", "新年快乐", "期末考试奖励金币"};
  ASSERT_EQ(Listed(), all);

  lumiko_.Stop();
  struct Case {
    const char* press;
    const char* mail;
  };
  for (const Case& each :
       {Case{"delete_one", "mail_1"}, Case{"delete_one", "mail_2"}, Case{"delete_all", nullptr}}) {
    SCOPED_TRACE(each.press);
    if (each.mail) app.Click(each.mail);
    const auto before = Told(app);
    app.Click(each.press);
    if (!each.mail) {
      app.UntilPage("MailConfirm");
      app.Click("confirm_delete_all");
    }
    app.Until([&] { return Told(app) > before; });
    app.Until([&] { return Listed() == all; });
    EXPECT_EQ(Told(app), before + 1) << "told once";
    EXPECT_FALSE(host::FindPage("MailConfirm"));
  }
  app.Click("mail_1");
  app.Until("期末考试奖励金币");
  Shot(app, "kept");

  // Back, the service still holds them all; the reward is claimed once and the mail then goes.
  const auto toldWhileAway = Told(app);
  lumiko_.Restart();
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Until([] { return Wallet(1) == 410; });
  app.Click("close_mail_reward");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(410));
  app.Click("delete_one");
  app.Until([&] { return Held().size() == 2; });
  EXPECT_EQ(Held(), (std::vector<std::string>{"寒假安排", "新年快乐"}));
  EXPECT_EQ(Listed(), Held());
  EXPECT_EQ(Told(app), toldWhileAway) << "the list asked for again tells nothing";
  Shot(app, "deleted");
  app.Click("mail_close");
  app.UntilClosed("Mail");
}

// What was claimed and deleted is as the service holds it at the next start, which finds the
// service away at first: the deleted mail stays gone, the claimed one says that its reward was
// claimed, and the box's count and the HUD's dot follow.
TEST_P(LumikoMailAway, ClaimedAndDeletedMailsAreAsTheServiceHoldsThemAtTheNextStart) {
  App& app = Started();
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  Send("寒假安排", 1, 2, "[]", "2026-12-28 15:00:00");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 360 FROM users");
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有1封待处理的邮件");
  // The list's row of a mail, as the box shows them.
  const auto row = [](std::string_view title) {
    const auto& mails = Use<lumiko::Mail>().mailList;
    const auto found = std::ranges::find(mails, title, &lumiko::MailRecord::title);
    return fmt::format("mail_{}", found - mails.begin() + 1);
  };
  app.Click(row("寒假安排"));
  app.Click("delete_one");
  app.Until([&] { return Held().size() == 1; });
  app.Click(row("期末考试奖励金币"));
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Click("close_mail_reward");
  app.Until([] { return Wallet(1) == 410; });
  app.Click("mail_close");
  app.UntilClosed("Mail");

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  EXPECT_EQ(Wallet(1), 410);
  app.Until([] { return host::ApplyFilters("Mod.Lumiko.Mail.TodoLen") == Value(0); });
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until([&] { return Listed() == std::vector<std::string>{"期末考试奖励金币"}; });
  app.Until("当前有0封待处理的邮件");
  app.Click("mail_1");
  app.Until("期末考试奖励金币");
  EXPECT_FALSE(app.Shows("寒假安排"));
  app.Until("奖励已领取");
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(410));
  Shot(app, "next-start");
}

// The list asked for again after a claim whose answer was lost lands after another claim that
// the service has made since: that mail stays claimed, with nothing to press twice.
TEST_P(LumikoMailAway, AListThatLandsAfterAClaimShowsThatMailClaimed) {
  App& app = Started();
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  Send("星星奖励", 1, 0, kStar, "2026-12-27 12:00:00");
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有2封待处理的邮件");

  lumiko_->AddFault({.on = {"POST", "/mails/receive/"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->AddFault({.on = {"GET", "/mails"}, .kind = local::Fault::Kind::Hold});
  app.Click("mail_1");
  app.Click("receive_one");
  // The list is asked for again and held by the service, made before the next claim.
  app.Until([&] {
    app.Advance(1s);
    return !lumiko_->Requests({.method = "GET", .target = "/mails"}).empty();
  });
  app.Click("mail_2");
  app.Until("星星奖励");
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Click("close_mail_reward");
  app.UntilClosed("MailReward");
  lumiko_->ReleaseHeld();
  // The list held, made before the second claim, is not taken; the one asked for after it shows
  // the first claim too, which the service made though its answer was lost.
  auto& mail = Use<lumiko::Mail>();
  const auto first = [&] {
    for (const auto& each : mail.mailList) {
      if (each.title == "期末考试奖励金币") return each.annex_status;
    }
    return std::int64_t{-1};
  };
  ASSERT_TRUE(AdvanceAnsweredUntil(
      app, [&] { return first() == lumiko::MailRecord::kClaimed; }, 10s, 250ms))
      << "the first claim not shown";
  EXPECT_EQ(std::ranges::count(mail.mailList, lumiko::MailRecord::kUnclaimed,
                               &lumiko::MailRecord::annex_status),
            0);
  EXPECT_TRUE(app.Shows("当前有0封待处理的邮件"));
  EXPECT_TRUE(app.Shows("奖励已领取"));
  EXPECT_FALSE(ShownControl(app, "receive_one").value().enabled);
  EXPECT_FALSE(Use<lumiko::MainUIButtons>().Group("category_top")[3].dot) << "nothing waits";
  Shot(app, "claimed-meanwhile");
}

// The list asked for again after a lost claim, answered only after a delete and a claim that the
// service made meanwhile, brings back neither the mail deleted nor the reward claimed.
TEST_P(LumikoMailAway, AListAskedForBeforeADeleteAndAClaimUndoesNeither) {
  App& app = Started();
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  Send("星星奖励", 1, 0, kStar, "2026-12-27 12:00:00");
  Send("寒假安排", 1, 2, "[]", "2026-12-28 15:00:00");
  Send("新年快乐", 0, 2, "[]", "2026-12-26 08:00:00");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 360 FROM users");
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有3封待处理的邮件");
  auto& mail = Use<lumiko::Mail>();
  const auto annex = [&](std::string_view title) {
    for (const auto& each : mail.mailList) {
      if (each.title == title) return each.annex_status;
    }
    return std::int64_t{-1};
  };

  // A claim without an answer: the list is to be asked for again once the service is back.
  lumiko_.GoDown();
  const auto before = Told(app);
  app.Click("mail_1");
  app.Click("receive_one");
  app.Until([&] { return Told(app) > before; });
  app.Until([&] { return annex("期末考试奖励金币") == lumiko::MailRecord::kUnclaimed; });
  const auto toldAway = Told(app);

  // Back, the service reads the list for it at once and holds the answer.
  const local::RequestFilter list{"GET", "/mails"};
  const auto asked = lumiko_->Requests(list).size();
  lumiko_->ClearFaults();
  lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
  app.Advance(31s);
  app.Until([&] { return lumiko_->Requests(list).size() > asked; });

  // Meanwhile a mail is deleted and another's reward claimed: the service makes both, and their
  // answers come after the list's.
  lumiko_->AddFault({.on = {"DELETE", "/mails/delete"}, .kind = local::Fault::Kind::Hold});
  lumiko_->AddFault({.on = {"POST", "/mails/receive"}, .kind = local::Fault::Kind::Hold});
  app.Click("mail_3");
  app.Click("delete_one");
  app.Until([&] { return Held().size() == 3; });
  std::vector<std::string> held = Held();
  std::ranges::sort(held);
  // Not even for a moment does the list taken bring the deleted mail back.
  bool cameBack = false;
  const auto watched = [&](auto done) {
    return [&, done] {
      cameBack = cameBack || !std::ranges::includes(held, Listed());
      return done();
    };
  };
  app.Click("mail_2");
  app.Click("receive_one");
  app.Until(
      [&] { return lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 3").size() == 1; });
  // The list asked for after them waits, so that what the first list leaves shows meanwhile.
  lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
  lumiko_->ReleaseHeld();
  app.Until(watched([] { return host::FindPage("MailReward") != nullptr; }));
  for (int i = 0; i < 10; ++i) {
    app.Advance(100ms);
    watched([] { return true; })();
  }
  lumiko_->ReleaseHeld();
  app.Click("close_mail_reward");
  app.Until(watched([] { return Wallet(3) == 2; }));
  app.Until(watched([&] {
    const auto requests = lumiko_->Requests(list);
    return std::ranges::none_of(requests, [](const auto& each) { return each.status == 0; });
  }));
  for (int i = 0; i < 20; ++i) {
    app.Advance(100ms);
    watched([] { return true; })();
  }
  EXPECT_FALSE(cameBack) << "the mail deleted came back";
  EXPECT_EQ(Listed(), held) << "the mail deleted stays gone";
  EXPECT_EQ(annex("星星奖励"), lumiko::MailRecord::kClaimed) << "the reward claimed stays claimed";
  app.Click("mail_2");
  EXPECT_TRUE(app.Shows("奖励已领取"));
  EXPECT_EQ(Told(app), toldAway) << "the lists asked for again tell nothing";
  Shot(app, "after-stale-list");

  // The reward that the lost claim left is claimed once.
  app.Click("mail_1");
  app.Click("receive_one");
  app.UntilPage("MailReward");
  app.Until([] { return Wallet(1) == 410; });
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(410));
}

// A reward that the service has given already (on another device, or by a claim whose answer was
// lost) is refused when it is claimed here: the mail then shows it claimed, as the service has it,
// rather than a 领取 that every press fails; a claim of one mail and of all refused alike.
TEST_P(LumikoMailAway, AClaimRefusedAsMadeAlreadyShowsTheMailClaimed) {
  App& app = Started();
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 410 FROM users");
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有1封待处理的邮件");
  auto& mail = Use<lumiko::Mail>();

  // Claimed on another device meanwhile.
  lumiko_->Sql("UPDATE mails SET annexStatus = 1");
  app.Click("mail_1");
  app.Click("receive_one");
  app.Until([&] { return std::ranges::count(app.notices, std::string("奖励已领取")) == 1; });
  for (int i = 0; i < 20 && mail.mailList.front().annex_status != lumiko::MailRecord::kClaimed;
       ++i) {
    app.Advance(250ms);
  }
  EXPECT_EQ(mail.mailList.front().annex_status, lumiko::MailRecord::kClaimed);
  EXPECT_FALSE(ShownControl(app, "receive_one").value().enabled);
  EXPECT_TRUE(app.Shows("当前有0封待处理的邮件"));
  EXPECT_FALSE(Use<lumiko::MainUIButtons>().Group("category_top")[3].dot) << "nothing waits";
  EXPECT_FALSE(host::FindPage("MailReward"));
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(410));
  Shot(app, "claimed-elsewhere");
}

// A claim still on its way when the child closes the mails and changes account belongs to him:
// the sister who signs in meanwhile gets neither its pop-up nor its coins, and he finds the mail
// claimed and the coins in his wallet when he comes back.
TEST_P(LumikoMailAway, AClaimOnItsWayAtAChangeOfAccountStaysWithWhoMadeIt) {
  App& app = Started();
  constexpr char kSister[] = "13900000304";
  constexpr char kSisterPassword[] = "mail-304";
  Send("期末考试奖励金币", 1, 0, kCoins, "2026-12-28 12:00:00");
  lumiko_.SignUp(kSister, kSisterPassword);
  lumiko_->Sql("UPDATE users SET nickname = '小妹' WHERE mobile = ?", {kSister});
  lumiko_->Sql(
      "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, "
      "CASE mobile WHEN ? THEN 360 ELSE 70 END FROM users",
      {kMobile});
  EnterHallWithPassword(app, kMobile, kPassword);
  CloseServerNotice(app);
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  lumiko_->AddFault({.on = {"POST", "/mails/receive"}, .kind = local::Fault::Kind::Hold});
  app.Click("mail_1");
  app.Click("receive_one");
  app.Until([&] { return !lumiko_->Requests({"POST", "/mails/receive"}).empty(); });
  app.Click("mail_close");
  app.UntilClosed("Mail");

  ChangeAccountTo(app, kSister, kSisterPassword);
  DismissServerNotice(app);
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("MailReward"));
  EXPECT_EQ(Wallet(1), 70);
  EXPECT_TRUE(Use<lumiko::Mail>().mailList.empty());
  Shot(app, "sister");

  ChangeAccountTo(app, kMobile, kPassword);
  DismissServerNotice(app);
  app.Until([] { return Wallet(1) == 410; });
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Until("当前有0封待处理的邮件");
  app.Click("mail_1");
  EXPECT_FALSE(host::FindPage("Mail")->GetValue("can_claim").IsTruthy());
  EXPECT_TRUE(host::FindPage("Mail")->GetValue("claimed").IsTruthy());
  Shot(app, "claimed-before");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoMailAway, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
