/*
 * Edits the remembered accounts by loading the whole record, changing that copy and saving it
 * back; no copy is kept between calls. Account names go in lower case, both when a session is
 * saved and when a visitor's entry is taken over.
 */
#include "Mod/Lumiko/database/SessionsData.h"

#include <algorithm>

#include "engine/core/Text.h"

namespace tovimar::lumiko::database::SessionsData {
namespace {

using common::AccountEntry;
using common::RememberedAccounts;

bool IsVisitor(std::string_view value) { return value.empty() || value == "quickLogin"; }

}  // namespace

RememberedAccounts GetSessions() { return RememberedAccounts::Load(); }

bool SaveSession(Session session) {
  if (!session.account || !session.loginServer) return false;
  const std::string account = text::ToLower(*session.account);
  session.account = account;
  RememberedAccounts accounts = GetSessions();
  // The session's own `account` was lowered too, so that it agrees with the key.
  accounts.Put(account, session);
  accounts.Save();
  return true;
}

void RemoveSession(std::string_view account, std::optional<std::string> number) {
  RememberedAccounts accounts = GetSessions();
  // An absent `number` equals no name, so then `account` alone decides.
  const auto named = [&](std::string_view value) { return value == account || value == number; };
  if (named(accounts.selectedUser)) accounts.selectedUser.clear();
  const auto entry = std::ranges::find_if(accounts.allUsers, named, &AccountEntry::value);
  if (entry != accounts.allUsers.end()) accounts.allUsers.erase(entry);
  accounts.Save();
}

bool ChangeVisitorToUser(std::string_view account) {
  const std::string lower = text::ToLower(account);
  RememberedAccounts accounts = GetSessions();
  if (!IsVisitor(accounts.selectedUser)) return false;
  accounts.selectedUser = lower;
  // Selection, entry name, text and session account change together; otherwise the selection would
  // name an entry that is not there.
  for (AccountEntry& entry : accounts.allUsers) {
    if (!IsVisitor(entry.value)) continue;
    entry.value = lower;
    entry.text = lower;
    entry.session.account = lower;
  }
  accounts.Save();
  return true;
}

std::optional<Session> GetSessionByUsername(std::string_view username) {
  const RememberedAccounts accounts = GetSessions();
  const AccountEntry* entry = accounts.Find(username);
  return entry ? std::optional(entry->session) : std::nullopt;
}

}  // namespace tovimar::lumiko::database::SessionsData
