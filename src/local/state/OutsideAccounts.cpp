/*
 * Carries an account at an outside provider through a sign-in and ties it to a user. It travels
 * either as a random code, whose account waits in the database, or as a ticket that holds the
 * account itself. BoundUser and Bind read and write the lasting tie.
 */
#include "local/state/OutsideAccounts.h"

#include "local/state/Refusal.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local {
namespace {

constexpr std::chrono::seconds kLife = std::chrono::minutes(30);
// IssueToken and FromToken have to name the same purpose.
constexpr std::string_view kPurpose = "bind";

}  // namespace

OutsideAccount OutsideAccount::FromCode(const std::string& provider, const std::string& code) {
  // Finding and deleting are one statement, so two requests with the same code cannot both get the
  // account. A code sent with the wrong provider matches no row and is not used up.
  const Value account = Db().Cell(
      "DELETE FROM outsideCodes WHERE digest = ? AND provider = ? AND expiresAt > ? RETURNING "
      "account",
      {tickets::Fingerprint(code), provider, Here().Seconds()});
  Require(!account.IsNil(), Reason::WrongCode, "授权码无效");
  return {provider, account.TextOr()};
}

// Nothing is looked up or deleted here, so unlike a code the token can be read repeatedly until it
// expires.
OutsideAccount OutsideAccount::FromToken(const std::string& token) {
  const auto claims = tickets::Read(kPurpose, token);
  Require(claims.has_value(), Reason::WrongCode, "第三方授权已失效");
  return {(*claims)["provider"].TextOr(), (*claims)["account"].TextOr()};
}

std::string OutsideAccount::IssueCode() const {
  std::string code = secure::RandomToken();
  Db().Run("INSERT INTO outsideCodes VALUES(?, ?, ?, ?)",
           {tickets::Fingerprint(code), provider, account, Here().Seconds() + kLife.count()});
  return code;
}

std::string OutsideAccount::IssueToken() const {
  return tickets::Issue(kPurpose, {{"provider", provider}, {"account", account}}, kLife);
}

std::optional<User> OutsideAccount::BoundUser() const {
  const Value id = Db().Cell(
      "SELECT userId FROM outsideAccounts WHERE provider = ? AND account = ?", {provider, account});
  // An account without a tie is an ordinary answer, whereas a tie to a user who does not exist is
  // refused by WithId.
  if (id.IsNil()) return std::nullopt;
  return accounts::WithId(*id.AsInteger());
}

void OutsideAccount::Bind(const User& user) const {
  Db().Run("INSERT INTO outsideAccounts VALUES(?, ?, ?)", {provider, account, user.id});
}

}  // namespace tovimar::local
