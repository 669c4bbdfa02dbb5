#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/accounts/RememberedAccounts.h"

/// The education client's remembered accounts, in the same local-data record "sessions" as the
/// platform client's. Tokens and passwords are sealed there (common::RememberedAccounts). Unlike
/// the platform client, a save replaces an account's session whole.
namespace tovimar::lumiko::database::SessionsData {

using common::Session;

common::RememberedAccounts GetSessions();
/// Remembers it as the selected account, under its account in lower case. False without
/// `account` or `loginServer`.
bool SaveSession(Session session);
/// Forgets the first account whose name is `account` or the user number `number`, and the
/// selection if it was one of them. Saves also when none matched.
void RemoveSession(std::string_view account, std::optional<std::string> number = {});
/// Gives the remembered visitor ("" or "quickLogin") that account; false when the selection is not
/// the visitor's.
bool ChangeVisitorToUser(std::string_view account);
/// The session of the entry named exactly `username`.
std::optional<Session> GetSessionByUsername(std::string_view username);

}  // namespace tovimar::lumiko::database::SessionsData
