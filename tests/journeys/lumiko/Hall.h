#pragma once

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// What the journeys of the sign-in and the account share: the main hall and the two screens.

namespace tovimar::test {

/// A screen that a journey is walked and photographed on.
struct Screen {
  const char* size;
  double width;
  double height;
};

inline const auto kLumikoScreens =
    testing::Values(Screen{"1920x1080", 1920, 1080}, Screen{"1024x768", 1024, 768});

inline std::string ScreenName(const testing::TestParamInfo<Screen>& info) {
  return std::string("s") + info.param.size;
}

/// The main hall, project 1, as the service's entry course.
inline void PublishHall(LumikoLocal& lumiko) {
  lumiko->Sql(
      "INSERT INTO worlds(wevoraProjectId, name, world, courseEntry) VALUES (1, '大厅', ?, 1)",
      {lumiko.PublishWorld("hall")});
}

/// Through the password page and StartLearning into the hall, as a user who has a role.
inline void EnterHallWithPassword(App& app, std::string_view mobile, std::string_view password) {
  app.UntilPage("MainLogin");
  app.Click("password_page");
  app.UntilPage("MainLogin");
  app.Type("account", mobile);
  app.Type("password", password);
  app.Click("agree");
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
}

/// Quits and starts the client again while the service is away, so that the remembered account
/// finds no service and the sign-in page opens; once the service is back the account signs in by
/// itself, up to StartLearning.
inline void StartAgainWithTheServiceLate(App& app, LumikoLocal& lumiko, gui::Size size) {
  app.Stop();
  lumiko.Stop();
  app.Restart();
  Use<gui::Screen>().Resize(size);
  app.Until([&] {
    app.Advance(std::chrono::seconds(1));
    return host::FindPage("MainLogin") != nullptr;
  });
  lumiko.Restart();
  app.Until([&] {
    app.Advance(std::chrono::seconds(1));
    return host::FindPage("StartLearning") != nullptr;
  });
}

/// Under a page left open without what it shows, the service has come back slow: the page asks for
/// it (`asked`, a GET) once, and asks no more while that answer is on its way past its next try;
/// then the answer goes through.
inline void AskedOnceWhileTheAnswerIsSlow(App& app, LumikoLocal& lumiko, std::string_view asked) {
  const local::RequestFilter request{"GET", std::string(asked)};
  lumiko->AddFault(
      {.on = request, .kind = local::Fault::Kind::Hold, .times = local::Fault::kAlways});
  app.Until([&] {
    app.Advance(std::chrono::seconds(1));
    return !lumiko->Requests(request).empty();
  });
  for (int second = 0; second < 12; ++second) app.Advance(std::chrono::seconds(1));
  EXPECT_EQ(lumiko->Requests(request).size(), 1U) << "asked again while the answer was on its way";
  lumiko->ClearFaults();
  lumiko->ReleaseHeld();
}

/// From the sign-in page as a visitor who takes the name offered, on to StartLearning.
inline void AsAVisitorToStartLearning(App& app) {
  app.UntilPage("MainLogin");
  app.Click("agree");
  app.Click("login_visitor");
  app.UntilPage("GenAndName");
  app.Click("create_role");
  app.UntilPage("StartLearning");
}

/// With the hall published, from the sign-in page as a visitor who takes the name offered, through
/// StartLearning into the hall.
inline void EnterHallAsAVisitor(App& app, LumikoLocal& lumiko) {
  PublishHall(lumiko);
  AsAVisitorToStartLearning(app);
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
}

/// In her own home, the owner opens it to visitors, saves it, leaves and signs out: the id of the
/// home.
inline std::int64_t OpenTheHomeAndSignOut(App& app) {
  const std::int64_t house = *Use<lumiko::HomeManage>().getCurrHouseId();
  Value open = Record{{"is_open", 1}, {"lastshotcut", true}};
  Use<lumiko::HomeManage>().SaveHome(&open);
  app.Until("家园世界上传成功");
  Use<host::Game>().Exit();
  app.Until([] { return net::PendingRequestCount() == 0; });
  Use<lumiko::LumikoServiceSession>().Logout();
  return house;
}

/// From the game through the ESC menu's change of account into it again as another user who has a
/// role; the pages that the first left open are closed first, all but the HUD and the chat.
inline void ChangeAccountTo(App& app, std::string_view mobile, std::string_view password) {
  for (const auto& page : std::vector(Use<host::PageManager>().Pages())) {
    if (page && page->Name() != "MainUIButtons" && page->Name() != "NewChatLogPage")
      page->CloseWindow();
  }
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  app.Click("password_page");
  app.UntilPage("MainLogin");
  app.Type("account", mobile);
  app.Type("password", password);
  // Unticked where the first child was signed in without the sign-in page.
  if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
}

/// From the world through the ESC menu's account page to the skins page.
inline void OpenSkinsFromTheMenu(App& app) {
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("skins");
  app.UntilPage("SkinPage");
}

/// From the HUD's friends through the family page to its registration, where a family of that
/// name is submitted: the price's question comes.
inline void SubmitAFamily(App& app, std::string_view name) {
  app.Click("ClickFriend");
  app.UntilPage("NewFriendView");
  app.Click("show_guild");
  app.UntilPage("Guild");
  app.Click("show_register");
  app.UntilPage("GuildRegister");
  app.Type("register_name", name);
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
}

/// Puts the device in China's time zone while it lives, where the tests' clock (02:00 UTC) lies
/// within the chat's opening hours.
class ChinaTimeZone {
 public:
  ChinaTimeZone() {
    const char* zone = std::getenv("TZ");
    if (zone) saved_ = zone;
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  ~ChinaTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ChinaTimeZone(const ChinaTimeZone&) = delete;
  ChinaTimeZone& operator=(const ChinaTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

/// The hall's multiplayer server is not there; its notice may come at any time.
inline void DismissServerNotice(App& app) {
  if (app.Shows("无法链接到这个服务器")) app.Click("确定");
}

/// Just after entering the hall: lets the multiplayer client give up on the hall's server, which
/// it tries for about five seconds of the clock, and closes the notice that it then shows. Looking
/// once is not enough: the notice would come at whichever later step the machine's load decides
/// (a wait lets the clock run on for as long as the machine keeps it waiting) and cover what that
/// step clicks.
inline void CloseServerNotice(App& app) {
  app.Advance(std::chrono::seconds(5));
  app.Until("无法链接到这个服务器");
  app.Click("确定");
}

/// A pupil who signs up with a password and a nickname.
struct NewPupil {
  std::string mobile;
  std::string password;
  std::string nickname;
};

/// On a screen of that size, the pupil signs up on the service, and the client that `app` runs
/// takes her through the password page into the published hall, past the hall server's notice.
/// Gives the token of her sign-up.
inline std::string SignUpIntoTheHall(App& app, LumikoLocal& lumiko, gui::Size screen,
                                     const NewPupil& pupil) {
  Use<gui::Screen>().Resize(screen);
  std::string token = lumiko.SignUp(pupil.mobile, pupil.password);
  EXPECT_FALSE(token.empty());
  lumiko->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {pupil.nickname, pupil.mobile});
  PublishHall(lumiko);
  EnterHallWithPassword(app, pupil.mobile, pupil.password);
  CloseServerNotice(app);
  return token;
}

/// A later run of the client on a screen of that size, signed in by what it remembers, into the
/// hall.
inline void RunAgainIntoTheHall(App& app, gui::Size screen) {
  app.Restart();
  Use<gui::Screen>().Resize(screen);
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
}

}  // namespace tovimar::test
