/*
 * Gives the account tests a common fixture: a ready user, a phone number, and helpers that read
 * the sign-in state or drive pages. The page helpers wait for the network after a click that asks
 * the platform for something, so what follows sees the answer.
 */
#pragma once

#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Filters.h"
#include "host/core/Options.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "tests/support/accounts/OnlineJourney.h"

namespace tovimar::test {

class AccountJourney : public OnlineJourney {
 protected:
  static constexpr char kPhone[] = "13800000001";
  static constexpr const char* kMainPage = host::QuillfarrowMainPage::kPageName;

  static bool IsSignedIn() { return Use<vudod::WevoraServiceSession>().IsSignedIn(); }
  static vudod::Session Remembered() {
    return Use<vudod::WevoraServiceSession>().LoadSigninInfo().value();
  }

  /// Asks for a code with the page's button, and types the one that arrives.
  void EnterCode(App& app, std::string_view field, std::string_view recipient,
                 std::string_view button = "send_code") {
    app.Click(button);
    WaitForNetwork();
    app.Type(field, platform_.LastCode(recipient));
  }

  static void Choose(App& app, std::string_view select, std::string_view option) {
    app.Click(select);
    app.Click(option);
    WaitForNetwork();
  }

  // Added while the fixture is constructed, so the user exists before a test body starts an app.
  Account alice_ = platform_.AddUser("alice");
};

}  // namespace tovimar::test
