#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

// The local-data record "sessions", which several mods read and write. Passwords and tokens are in
// the clear here and sealed on disk; whatever one writer does not know survives its save.

namespace tovimar::common {

/// One account's sign-in record. Absent is not false: a save may leave a field as it was.
struct Session {
  std::optional<std::string> account;
  /// The name of the environment that it signed in to.
  std::optional<std::string> loginServer;
  std::optional<std::string> password;
  std::optional<bool> autoLogin;
  std::optional<bool> rememberMe;
  std::optional<std::string> token;
  /// These two are seconds since 1970.
  std::optional<std::int64_t> tokenExpire;
  std::optional<std::int64_t> loginTime;
  std::optional<Record> userType;
  /// "HOME", "SCHOOL" or "LOCAL".
  std::optional<std::string> where;
  std::optional<List> allPositions;
  std::optional<bool> doNotNoticeVerify;
  /// Other writers' fields, and secrets that this machine's key does not open.
  Record unknown;

  void ForgetPassword() {
    password.reset();
    unknown.Erase("password");
  }

  static void Fields(auto& self, auto&& field) {
    field("account", self.account);
    field("loginServer", self.loginServer);
    field("password", self.password);
    field("autoLogin", self.autoLogin);
    field("rememberMe", self.rememberMe);
    field("token", self.token);
    field("tokenExpire", self.tokenExpire);
    field("loginTime", self.loginTime);
    field("userType", self.userType);
    field("where", self.where);
    field("allPositions", self.allPositions);
    field("doNotNoticeVerify", self.doNotNoticeVerify);
    field(kUnknownFields, self.unknown);
  }
};

struct AccountEntry {
  /// The account's name in lower case: the key of the entry.
  std::string value;
  std::string text;
  Session session;
  std::optional<Record> anonymousInfo;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("value", self.value);
    field("text", self.text);
    field("session", self.session);
    field("anonymousInfo", self.anonymousInfo);
    field(kUnknownFields, self.unknown);
  }
};

struct RememberedAccounts {
  /// The `value` of the entry that was saved last.
  std::string selectedUser;
  std::vector<AccountEntry> allUsers;
  /// This installation's id, and the data folder for which it was made.
  std::optional<std::string> softwareUUID;
  std::optional<std::string> tovimarDir;
  Record unknown;

  static RememberedAccounts Load();
  /// Without a usable key the secrets are left out, never stored in the clear.
  void Save() const;

  const AccountEntry* Find(std::string_view value) const;
  /// Gives `value` that session, appending an entry if need be, and selects it.
  void Put(const std::string& value, const Session& session);
  /// Removes the first entry of that value, and the selection if it was that one.
  void Remove(std::string_view value);

  static void Fields(auto& self, auto&& field) {
    field("selectedUser", self.selectedUser);
    field("allUsers", self.allUsers);
    field("softwareUUID", self.softwareUUID);
    field("tovimarDir", self.tovimarDir);
    field(kUnknownFields, self.unknown);
  }
};

}  // namespace tovimar::common
