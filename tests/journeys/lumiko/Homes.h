#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// What the journeys of the homes share: signing in by password, entering the own home and the
// pictures at both screen sizes.

namespace tovimar::test {

inline constexpr char kPassword[] = "home-201";

/// Users of the education service who keep homes.
class LumikoHome : public Journey {
 protected:
  void SignIn(App& app, const char* mobile) { ASSERT_TRUE(LogIn(app, mobile, kPassword)); }

  /// The client at 1920x1080, in the hall that the service publishes, signed in as `mobile`, whom
  /// the service has signed up.
  App& StartInTheHall(const char* mobile) {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({1920, 1080});
    PublishHall(lumiko_);
    lumiko_.SignUp(mobile, kPassword);
    SignIn(app, mobile);
    return app;
  }

  static std::string UserId() {
    return Use<lumiko::Store>().Get(lumiko::keys::kUserId).ToText().value_or("");
  }

  /// Enters the own home and waits until it is there, also when it is entered from itself.
  static void EnterOwnHome(App& app) {
    ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
    app.Until([] {
      const auto& lumiko = Use<lumiko::SystemLumiko>();
      return lumiko.isHome && !lumiko.isLoadingHome;
    });
  }

  void Shots(App& app, const std::string& name) {
    app.Shot(name + "-1920x1080");
    Use<gui::Screen>().Resize({1024, 768});
    app.Shot(name + "-1024x768");
    Use<gui::Screen>().Resize({1920, 1080});
  }

  LumikoLocal lumiko_;
};

}  // namespace tovimar::test
