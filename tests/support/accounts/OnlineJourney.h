#pragma once

#include "tests/support/app/Journey.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// Fills in the start screen's form and presses its button.
void SubmitSignIn(App& app, const Account& account);
/// Waits until a notice with that text in it has been shown.
void UntilNotice(App& app, std::string_view text);

/// A journey whose applications share a local platform.
class OnlineJourney : public Journey {
 protected:
  /// At the first of the start screens.
  App& StartOnline(Environment::Table settings = {});
  /// These two go through the standard start screen, and end on the main page.
  App& StartSignedIn(const Account& account, Environment::Table settings = {});
  App& StartOffline(Environment::Table settings = {});

  LocalPlatform platform_;
};

}  // namespace tovimar::test
