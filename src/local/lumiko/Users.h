#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "local/http/Call.h"

// The service's users, their tokens and the SMS codes that prove a phone number. Everything is in
// the service's database; a token is a signed ticket whose fingerprint is kept until it ends.

namespace tovimar::local::lumiko::users {

/// How long a token and an SMS code are good for.
inline constexpr std::chrono::hours kTokenLife{24 * 7};
inline constexpr std::chrono::minutes kCodeLife{5};
/// Wrong tries after which a code is spent.
inline constexpr int kCodeTries = 5;

std::optional<std::int64_t> FindByMobile(std::string_view mobile);
std::optional<std::int64_t> FindByVisitor(std::string_view visitorId);
/// A new user with a fresh user number and a random name.
std::int64_t Create(const Record& columns);
void SetPassword(std::int64_t userId, std::string_view password);
/// False when it has none, too.
bool HasPassword(std::int64_t userId, std::string_view password);
/// The stored hash of the user of a phone number, if it has a password; for the checks that run
/// before the sign-in's route.
std::vector<std::string> PasswordHashes(std::string_view mobile);

/// A signed ticket carrying `exp`, which the client reads.
std::string IssueToken(std::int64_t userId);
/// Whether a token was signed here, for the network thread: it touches no state.
std::function<bool(std::string_view token)> SignatureCheck();
/// The user of a token that has not ended.
std::optional<std::int64_t> FindByToken(std::string_view token);
/// The user of the request's bearer token; refuses a request without a valid one.
std::int64_t Caller(const Call& call);

/// The record that the client keeps: `id`, `no`, `mobile`, `nickname`, `random_name`,
/// `visitor_id`, `school`, the wallets, `career` (days of learning) and `ext_data`.
Record Profile(std::int64_t userId);
/// Profile as another user may see it: without the phone number and the wallets. The home stays,
/// so that the card can visit it.
Record PublicProfile(std::int64_t userId);
/// The fields of `ext_data` given replace those kept; the others stay.
void MergeExtData(std::int64_t userId, const Value& given);
/// Profile with `token`.
Record SignedIn(std::int64_t userId, const std::string& token);

/// Sends a new code, replacing an earlier one, and answers the token that must come back with it.
std::string SendCode(const std::string& mobile);
/// Refuses a wrong, spent or ended code; a right one is spent.
void RedeemCode(const std::string& mobile, const std::string& code, const std::string& mobileToken);

}  // namespace tovimar::local::lumiko::users
