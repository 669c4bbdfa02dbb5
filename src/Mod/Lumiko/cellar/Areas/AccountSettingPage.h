#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The signed-in account: its number, its phone and the way to its password:
/// `Use<AccountSettingPage>()`.
class AccountSettingPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Areas/AccountSettingPage.html";

  void ShowPage(bool bShow = true);
  void OnInit();
  /// Shows the stored profile on the open page as a rename or a new password has left it.
  void RefreshShown();
  /// "未绑定" without a number; an eleven-character one as "139****0001"; others as they are.
  static std::string MaskMobile(const std::optional<std::string>& mobile);
  /// `password_setted` is true only as true, 1 or a text other than "0" and "false".
  static bool PasswordSet(const Value& flag);

  Value userInfo;

 private:
  AdaptWindow page_;
};

/// Setting or changing the password: `Use<PasswordSettingPage>()`. An existing password is
/// changed with an SMS code (mode 1) or the old password (mode 2).
class PasswordSettingPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Areas/PasswordSettingPage.html";

  void ShowPage(bool bShow = true);
  void OnInit();
  /// False when it refuses before sending.
  bool UpdatePassword();
  /// Sends an SMS code to the account's own number, for mode 1.
  void GetCode();

  std::optional<int> mode;
  std::optional<std::string> mobile_token;
  bool hasPassword = false;
  std::string no;
  std::optional<std::string> mobileComplete;
  std::string mobile;

 private:
  AdaptWindow page_;
  bool inited_ = false;
};

}  // namespace tovimar::lumiko
