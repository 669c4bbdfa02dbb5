#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/OnlineHall/OnlineHallView.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Answers.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/TouchProfile.h"

// A pupil finds a world that another shared in the online hall and joins it as a room on the
// real multiplayer server. The world's address holds a blank, which stays inside the address.

namespace tovimar::test {
namespace {

using LumikoOnlineHall = LumikoOnlineJourney;

TEST_F(LumikoOnlineHall, AWorldIsListedAndEnteredAsARoom) {
  StartServer();
  App& ann = StartPerson();
  Use<gui::Screen>().Resize({1920, 1080});
  const std::string skyTown = lumiko_.PublishWorld("sky town");
  SignIn(ann, {.mobile = "13900002291", .nickname = "安安"});
  for (const char* page : {"MainLogin", "LoginBGPage"}) {
    if (const auto shown = host::FindPage(page)) shown->CloseWindow();
  }
  lumiko_->Sql(
      "INSERT INTO ugcWorlds(userId, name, category, fileUrl, createdAt) VALUES "
      "(1, '云上小镇', 2, ?, 'now'), (1, '海底城堡', 1, ?, 'now')",
      {skyTown, lumiko_.Url("/assets/none.zip")});

  lumiko::CommonFunc::ShowOnlineHall();
  ann.UntilPage("OnlineHallView");
  ann.Until("云上小镇");
  ann.Until("海底城堡");
  ann.Shot("lumiko-online-hall-1920x1080");
  ann.Click("hall_close");
  ann.UntilClosed("OnlineHallView");
  // On the smaller screen, opened as the common functions open it.
  Use<gui::Screen>().Resize({1024, 768});
  lumiko::CommonFunc::ShowOnlineHall();
  ann.UntilPage("OnlineHallView");
  ann.Until("海底城堡");
  ann.Shot("lumiko-online-hall-1024x768");

  // A search lists the one world; entering it connects to its room.
  ann.Type("hall_keyword", "云上");
  ann.Click("search");
  ann.Until([&] { return !ann.Shows("海底城堡"); });
  ann.Click("join_1");
  ann.UntilClosed("OnlineHallView");
  PlayUntil(ann, [] { return IsIn(); });
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldType"], "AutoRoom");
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldFile"],
            lumiko_.Url("/assets/sky%20town.zip"));
  EXPECT_EQ(lumiko_->Sql("SELECT visits FROM ugcWorlds WHERE id = 1")[0]["visits"], Value(1));
}

class LumikoOnlineHallPages : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-online-hall-{}-{}", name, GetParam().name));
  }

  /// The hall that the service publishes, with `worlds` worlds listed in it, and `nickname` signed
  /// up as `mobile` to enter it.
  void PublishAHallOf(int worlds, const std::string& mobile, const std::string& password,
                      const std::string& nickname) {
    ASSERT_FALSE(lumiko_.SignUp(mobile, password).empty());
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
    PublishHall(lumiko_);
    for (int i = 1; i <= worlds; ++i) AddWorld(i);
  }

  static std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const Value& room : Use<lumiko::OnlineHallView>().room_list) {
      names.push_back(room["name"].TextOr());
    }
    return names;
  }

  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  void AddWorld(int number) {
    lumiko_->Sql(
        "INSERT INTO ugcWorlds(userId, name, category, fileUrl, createdAt) "
        "VALUES (1, ?, 1, 'none.zip', 'now')",
        {fmt::format("小世界{}", number)});
  }

  LumikoLocal lumiko_;
};

// More worlds come page by page: a page that did not come leaves the listed ones and the button,
// and a world shared between two pages does not push one of them onto the list twice, but comes
// at its head.
TEST_P(LumikoOnlineHallPages, MoreWorldsComeOnceEachAndAPageThatDidNotComeCanBeAskedAgain) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishAHallOf(15, "13900002292", "hall-2292", "翻翻");
  EnterHallWithPassword(app, "13900002292", "hall-2292");
  CloseServerNotice(app);
  lumiko::CommonFunc::ShowOnlineHall();
  app.UntilPage("OnlineHallView");
  app.Until("小世界15");
  ASSERT_EQ(Listed().size(), 12u);
  app.Until("共 15 个世界");

  lumiko_.Stop();
  const auto before = Told(app);
  app.Click("more");
  app.Until([&] { return Told(app) > before; });
  app.Advance(1s);
  EXPECT_EQ(Listed().size(), 12u);
  EXPECT_FALSE(app.Shows("世界列表暂时获取不到，请稍后再试"))
      << "the listed worlds are still there";
  app.Until("加载更多");
  Shot(app, "more-away");

  lumiko_.Restart();
  AddWorld(16);
  app.Click("more");
  // The page brings three worlds, and the first page asked for again the one shared meanwhile.
  app.Until([&] { return Listed().size() >= 16; });
  for (int second = 0; second < 3; ++second) app.Advance(1s);
  std::vector<std::string> names = Listed();
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << "a world listed twice";
  // The world shared meanwhile stands at the head, and the list holds what its count says.
  ASSERT_EQ(Listed().size(), 16u);
  EXPECT_EQ(Listed().front(), "小世界16");
  EXPECT_TRUE(app.Shows("共 16 个世界"));
  EXPECT_FALSE(app.Shows("加载更多"));
  Shot(app, "more");
  app.Click("hall_close");
  app.UntilClosed("OnlineHallView");
}

// 进入 pressed twice before the service answers enters the world once, and counts one visit; a
// refusal says so once and leaves the room to press again.
TEST_P(LumikoOnlineHallPages, AWorldPressedTwiceIsEnteredOnce) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishAHallOf(1, "13900002293", "hall-2293", "点点");
  EnterHallWithPassword(app, "13900002293", "hall-2293");
  CloseServerNotice(app);
  lumiko::CommonFunc::ShowOnlineHall();
  app.UntilPage("OnlineHallView");
  app.Until("小世界1");

  // A refusal leaves the room to be pressed again.
  const local::RequestFilter detail{"GET", "/new-ugc/show"};
  lumiko_->AddFault({.on = detail, .status = 500});
  app.Click("join_1");
  app.Until("进入房间失败");
  EXPECT_TRUE(host::FindPage("OnlineHallView"));
  EXPECT_FALSE(app.Shows(lumiko::api::kUnreachableNotice)) << "one failure, one notice";
  Shot(app, "join-refused");

  lumiko_->AddFault({.on = detail, .kind = local::Fault::Kind::Hold, .times = 2});
  app.Click("join_1");
  app.Until([&] { return lumiko_->Requests(detail).size() == 2; });
  app.Click("join_1");
  app.Advance(1s);
  lumiko_->ReleaseHeld();
  app.UntilClosed("OnlineHallView");
  app.Advance(2s);
  EXPECT_EQ(lumiko_->Requests(detail).size(), 2u) << "entered twice";
  EXPECT_EQ(lumiko_->Sql("SELECT visits FROM ugcWorlds")[0]["visits"], Value(1));
}

// A join whose answer was lost: the service counted the visit, and the hall, still open, shows the
// room's count as the service holds it once it answers, on the page of the list where the room
// stands, without listing it again.
TEST_P(LumikoOnlineHallPages, AJoinWhoseAnswerWasLostShowsTheVisitThatTheServiceCounted) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishAHallOf(15, "13900002295", "hall-2295", "访访");
  lumiko_->Sql("UPDATE ugcWorlds SET visits = 4");
  EnterHallWithPassword(app, "13900002295", "hall-2295");
  CloseServerNotice(app);
  lumiko::CommonFunc::ShowOnlineHall();
  app.UntilPage("OnlineHallView");
  app.Until("小世界15");
  app.Click("more");
  app.Until([] { return Listed().size() == 15; });
  ASSERT_EQ(Listed()[13], "小世界2");

  // The answer is lost, and the lists asked for after it do not come until the service answers
  // again: then the count comes.
  const local::RequestFilter list{"GET", "/new-ugc/list"};
  lumiko_->AddFault({.on = {"GET", "/new-ugc/show"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  lumiko_->ClearRequests();
  const std::size_t heard = app.notices.size();
  app.Click("join_14");
  app.Until([&] {
    return std::ranges::count(app.notices, std::string("进入房间失败")) == 1 &&
           !lumiko_->Requests(list).empty();
  });
  EXPECT_EQ(lumiko_->Requests(list)[0].Query()["page"], Value("2"));
  const auto visits = [](std::size_t at) {
    return Use<lumiko::OnlineHallView>().room_list[at]["visits"];
  };
  app.Advance(3s);
  EXPECT_EQ(visits(13), Value(4));
  // The lists asked again for the count are no one's press: the child is told of the join once,
  // in its own words, and not at each try that the service still does not answer.
  for (int second = 0; second < 25; ++second) app.Advance(1s);
  ASSERT_GE(lumiko_->Requests(list).size(), 2u);
  const std::vector<std::string> told(app.notices.begin() + static_cast<std::ptrdiff_t>(heard),
                                      app.notices.end());
  EXPECT_EQ(told.back(), "进入房间失败") << fmt::format("{}", fmt::join(told, "; "));
  EXPECT_LE(std::ranges::count(told, std::string(lumiko::api::kUnreachableNotice)), 1)
      << fmt::format("{}", fmt::join(told, "; "));
  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return visits(13) == Value(5);
  });
  app.Until("5 次访问");
  EXPECT_EQ(visits(12), Value(4));
  EXPECT_EQ(Listed().size(), 15u);
  EXPECT_TRUE(host::FindPage("OnlineHallView"));
  Shot(app, "visit-counted");
}

// The count of a join whose answer was lost is asked again only while it may still come: not once
// the service refuses the list (its refusal would be heard again), nor once the account that
// joined has signed out.
TEST_P(LumikoOnlineHallPages, TheCountOfALostJoinIsNotAskedForWithoutEnd) {
  struct Case {
    const char* what;
    int status;
    bool signOut;
  };
  const local::RequestFilter list{"GET", "/new-ugc/list"};
  bool published = false;
  for (const Case& step : {Case{"refused", 403, false}, Case{"signed out", 0, true}}) {
    SCOPED_TRACE(step.what);
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (!std::exchange(published, true)) PublishAHallOf(2, "13900002296", "hall-2296", "停停");
    EnterHallWithPassword(app, "13900002296", "hall-2296");
    CloseServerNotice(app);
    lumiko::CommonFunc::ShowOnlineHall();
    app.UntilPage("OnlineHallView");
    app.Until("小世界1");
    lumiko_->AddFault({.on = {"GET", "/new-ugc/show"}, .kind = local::Fault::Kind::LoseAnswer});
    if (step.status != 0) {
      lumiko_->AddFault({.on = list, .status = step.status, .times = local::Fault::kAlways});
    } else {
      lumiko_->AddFault(
          {.on = list, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
    }
    lumiko_->ClearRequests();
    app.Click("join_1");
    app.Until([&] { return !lumiko_->Requests(list).empty(); });
    if (step.signOut) {
      app.Advance(1s);
      Use<lumiko::LumikoServiceSession>().Logout();
    }
    AdvanceAnswered(app, 2s, 250ms);
    lumiko_->ClearRequests();
    AdvanceAnswered(app, 30s);
    EXPECT_THAT(lumiko_->Requests(list), testing::IsEmpty());
    app.Stop();
    lumiko_->ClearFaults();
  }
}

// While a list is on its way with nothing listed yet the hall counts no worlds: neither none nor
// those of the query before.
TEST_P(LumikoOnlineHallPages, AListOnItsWayShowsNoCount) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishAHallOf(3, "13900002294", "hall-2294", "数数");
  EnterHallWithPassword(app, "13900002294", "hall-2294");
  CloseServerNotice(app);
  const local::RequestFilter list{"GET", "/new-ugc/list"};
  lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
  lumiko::CommonFunc::ShowOnlineHall();
  app.UntilPage("OnlineHallView");
  app.Until([&] { return lumiko_->Requests(list).size() == 1; });
  app.Until("正在加载……");
  EXPECT_FALSE(app.Shows("共 0 个世界"));
  lumiko_->ReleaseHeld();
  app.Until("共 3 个世界");

  // A search on its way has no count of the list before it.
  lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
  app.Type("hall_keyword", "小世界2");
  app.Click("search");
  app.Until([&] { return lumiko_->Requests(list).size() == 2; });
  app.Until("正在加载……");
  EXPECT_FALSE(app.Shows("共 3 个世界"));
  Shot(app, "counting");
  lumiko_->ReleaseHeld();
  app.Until("共 1 个世界");
}

// A join on its way when the child closes the hall, or when another account signs in, enters no
// room: the child who gave up, or the next one, stays where she is; nor does a room's world that
// comes down once another account has signed in.
TEST_P(LumikoOnlineHallPages, AJoinAnsweredAfterTheHallClosedOrAnotherSignedInEntersNothing) {
  struct Case {
    const char* what;
    bool changeAccount;
    bool worldLate;
  };
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishAHallOf(1, "13900002297", "hall-2297", "走走");
  ASSERT_FALSE(lumiko_.SignUp("13900002298", "hall-2298").empty());
  lumiko_->Sql("UPDATE users SET nickname = '留留' WHERE mobile = '13900002298'");
  lumiko_->Sql("UPDATE ugcWorlds SET fileUrl = ?", {lumiko_.PublishWorld("join town")});
  EnterHallWithPassword(app, "13900002297", "hall-2297");
  CloseServerNotice(app);
  const local::RequestFilter detail{"GET", "/new-ugc/show"};
  const local::RequestFilter world{"GET", "/assets/"};
  for (const Case& c :
       {Case{"the hall closed", false, false}, Case{"another signed in", true, false},
        Case{"the world came after another signed in", true, true}}) {
    SCOPED_TRACE(c.what);
    lumiko::CommonFunc::ShowOnlineHall();
    app.UntilPage("OnlineHallView");
    app.Until("小世界1");
    const local::RequestFilter& held = c.worldLate ? world : detail;
    lumiko_->AddFault({.on = held, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Click("join_1");
    app.Until([&] { return lumiko_->Requests(held).size() == 1; });
    if (!c.worldLate) app.Click("hall_close");
    app.UntilClosed("OnlineHallView");
    if (c.changeAccount) {
      ChangeAccountTo(app, "13900002298", "hall-2298");
      CloseServerNotice(app);
    }
    const std::string hall = Use<host::WorldCommon>().GetWorldDirectory();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    for (int second = 0; second < 5; ++second) app.Advance(1s);
    EXPECT_EQ(Use<host::WorldCommon>().GetWorldDirectory(), hall) << "a room entered";
    EXPECT_NE(ruz::GeneralGameClient::GetOptions()["worldType"], Value("AutoRoom"));
    Shot(app, c.worldLate ? "join-world-after-account"
                          : (c.changeAccount ? "join-after-account" : "join-after-close"));
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoOnlineHallPages, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
