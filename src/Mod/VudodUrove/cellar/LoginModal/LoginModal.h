#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/cellar/LoginModal/AfterLogin.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// The sign-in dialog of a running application, and the check that guards whatever needs a
/// signed-in user: `Use<LoginModal>()`. With the option `isForceOffline` nothing opens and no
/// callback runs.
class LoginModal {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.LoginModal";

  /// True, after running `callback`, when a user is signed in. Otherwise the dialog opens and
  /// gives `desc` as its reason.
  bool CheckSignedIn(std::optional<std::string> desc, const AfterLogin& callback = {});
  /// Opens the dialog. `callback` takes the place of whatever waited for a sign-in before.
  void Init(const AfterLogin& callback = {});
  /// False when it did not open, as while the store holds a token.
  bool ShowPage();

  // The rest is what the dialog calls. Each gives false, or nothing, while it is not open.

  bool ClosePage();
  /// Tells the waiting caller, and gives what that wants run after a QQ or WeChat sign-in.
  Callback<> Close(SignInResult result = SignInResult::Left);
  void Refresh(Duration delay = 10ms);
  bool LoginAction();
  /// Called after their check box changed. Automatic sign-in implies remembering.
  bool SetAutoLogin();
  bool SetRememberMe();
  bool RemoveAccount(std::string_view username);
  bool SelectAccount(std::string_view username);
  /// Rows of `text`, `value` and `selected`, with the shown account first if it is not remembered.
  List GetHistoryUsers() const;
};

}  // namespace tovimar::vudod
