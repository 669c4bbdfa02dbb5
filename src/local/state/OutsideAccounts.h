#pragma once

#include <optional>
#include <string>

#include "local/state/Accounts.h"

namespace tovimar::local {

/// An account at the stand-in for QQ ("qq") or WeChat ("weixin").
struct OutsideAccount {
  std::string provider;
  std::string account;

  /// Both refuse what is forged or has expired. A code serves once.
  static OutsideAccount FromCode(const std::string& provider, const std::string& code);
  static OutsideAccount FromToken(const std::string& token);

  /// What the provider hands to the browser.
  std::string IssueCode() const;
  /// What a client sends back as `oauthToken` to bind the account.
  std::string IssueToken() const;

  std::optional<User> BoundUser() const;
  void Bind(const User& user) const;
};

}  // namespace tovimar::local
