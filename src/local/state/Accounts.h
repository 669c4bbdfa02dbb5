#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::local {

/// What anybody may know of a user.
struct User {
  std::int64_t id = 0;
  std::string username;
  std::string nickname;

  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("username", self.username);
    field("nickname", self.nickname);
  }
};

namespace accounts {

/// Refuse what Create or SetPassword would refuse.
void CheckNewName(const std::string& username);
void CheckPassword(std::string_view password);

User Create(const std::string& username, const std::optional<std::string>& password);
/// Also ends the user's tokens.
void SetPassword(const User& user, std::string_view password);
bool HasPassword(const User& user, std::string_view password);
/// Of the users whom a sign-in's account may name, as the sign-in tries them.
std::vector<std::string> PasswordHashes(const std::string& account);

/// These two refuse a user who does not exist.
User WithId(std::int64_t id);
User Named(const std::string& username);
std::optional<User> FindByName(const std::string& username);
/// By bound phone number or e-mail address.
std::optional<User> FindByContact(const std::string& contact);

std::string IssueToken(const User& user);
std::optional<User> FindByToken(std::string_view token);
void RevokeToken(std::string_view token);

/// The user's own record, with the school and its region.
Record Profile(const User& user);

}  // namespace accounts
}  // namespace tovimar::local
