#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/WevoraService/Session.h"

namespace tovimar::vudod {

/// The account corner of the user console: signing in without the dialog, signing out, the avatar
/// and the user's names. `Use<UserInfo>()`.
class UserInfo {
 public:
  /// The page that it writes `MyPlayer` to (the model file or avatar name to show) and refreshes.
  static constexpr char kConsolePageName[] = "Mod.VudodUrove.UserConsole";

  /// With the token in the store; false when there is none. Answers only on success.
  bool LoginWithToken(Callback<> callback = {});
  /// With the remembered account; false unless that asks for it. Answers only on success.
  bool CheckDoAutoSignin(Callback<> callback = {});
  /// Applies "OnWeVoraLogout" with whether somebody was signed out.
  void Logout(LogoutMode mode = LogoutMode::Normal);
  void OnClickLogin();
  /// False, after offering the web site's certification, for a signed-in user who lacks it.
  bool CheckoutVerified();

  /// "pre" steps back through the default avatars and any other name forward. Without one the
  /// console shows the present avatar.
  void OnChangeAvatar(std::optional<std::string_view> btnName = {});

  bool IsSignedIn() const;
  bool CanSwitchUser() const;
  bool IsMCVersion() const;
  std::string Site() const;
  std::string GetUserName() const;
  std::string GetUserNickName() const;

  // These switch the host's InternetLoadWorld flags `changedName` and `changedQQ`.
  void ChangeName();
  void CancelChangeName();
  /// Saves the console's value `nickname`.
  void SaveName();
  void ChangeQQ();
  void SaveQQ();
  /// Shows the profile of the player whose worlds the host lists, if it lists a player's.
  void LookPlayerInform();

 private:
  std::size_t curIndex_ = 0;
};

}  // namespace tovimar::vudod
