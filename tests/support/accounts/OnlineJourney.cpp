#include "tests/support/accounts/OnlineJourney.h"

#include <algorithm>

#include "host/ui/MainLogin.h"

namespace tovimar::test {

void SubmitSignIn(App& app, const Account& account) {
  app.Type("account", account.username);
  app.Type("password", account.password);
  app.Click("login_button");
  WaitForNetwork();
}

void UntilNotice(App& app, std::string_view text) {
  app.Until([&] {
    return std::ranges::any_of(app.notices,
                               [&](const auto& notice) { return text::Contains(notice, text); });
  });
}

App& OnlineJourney::StartOnline(Environment::Table settings) {
  settings.insert({"platform_url", platform_.Url()});
  App& app = Start(std::move(settings));
  WaitForNetwork();
  return app;
}

App& OnlineJourney::StartSignedIn(const Account& account, Environment::Table settings) {
  App& app = StartOnline(std::move(settings));
  SubmitSignIn(app, account);
  app.UntilPage(host::QuillfarrowMainPage::kPageName);
  return app;
}

App& OnlineJourney::StartOffline(Environment::Table settings) {
  App& app = StartOnline(std::move(settings));
  app.Click("offline");
  app.UntilPage(host::QuillfarrowMainPage::kPageName);
  return app;
}

}  // namespace tovimar::test
