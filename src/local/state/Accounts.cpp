/*
 * Keeps users, their passwords and their sign-in tokens in the database. Lookups go through
 * FindWhere, which gives a user or nothing, and Existing turns nothing into a refusal for callers
 * that need the user. Passwords are stored as hashes and tokens as fingerprints, so HasPassword
 * and FindByToken compare derived values. A token works as long as its row is there and has not
 * expired.
 */
#include "local/state/Accounts.h"

#include "engine/core/Fields.h"
#include "engine/data/Pattern.h"
#include "local/state/PasswordChecks.h"
#include "local/state/Refusal.h"
#include "local/state/Schools.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local::accounts {
namespace {

// The condition becomes part of the SQL text, so it has to be fixed text as in the calls below;
// values go into the parameters.
std::optional<User> FindWhere(std::string_view condition, Args parameters) {
  return FromValue<User>(Db().Row(
      fmt::format("SELECT id, username, nickname FROM users WHERE {}", condition), parameters));
}

User Existing(std::optional<User> user) {
  Require(user.has_value(), Reason::NotFound, "用户不存在");
  return *user;
}

}  // namespace

// The + in the pattern refuses an empty name as well. Names never hold a slash, which
// Project::WithRepository relies on when it splits a path.
void CheckNewName(const std::string& username) {
  Require(username.size() <= 30 && Pattern("^[%w_]+$").FoundIn(username), Reason::BadArguments,
          "用户名只能由字母和数字组成");
  Require(!FindByName(username), Reason::Taken, "用户名已存在");
}

void CheckPassword(std::string_view password) {
  Require(password.size() >= 4 && password.size() <= 64, Reason::BadArguments,
          "密码长度应为4到64位");
}

// Both checks run before the insert, so a refused name or password leaves no row behind. The
// parameter ?1 is used twice: the nickname starts out as the username.
User Create(const std::string& username, const std::optional<std::string>& password) {
  CheckNewName(username);
  if (password) CheckPassword(*password);
  User user =
      WithId(Db().Insert("INSERT INTO users(username, nickname, createdAt) VALUES(?1, ?1, ?2)",
                         {username, Here().Timestamp()}));
  if (password) SetPassword(user, *password);
  return user;
}

void SetPassword(const User& user, std::string_view password) {
  CheckPassword(password);
  Db().Run("UPDATE users SET passwordHash = ? WHERE id = ?",
           {secure::HashPassword(password, Here().GetOptions().passwordRounds), user.id});
  Db().Run("DELETE FROM tokens WHERE userId = ?", {user.id});
}

std::string PasswordHash(const User& user) {
  return Db().Cell("SELECT passwordHash FROM users WHERE id = ?", {user.id}).TextOr();
}

bool HasPassword(const User& user, std::string_view password) {
  // The hash is read anew here. If the password was changed since the worker's check, the stored
  // verdict no longer fits the hash and the password is verified again below.
  const std::string hash = PasswordHash(user);
  // A sign-in that came over the network was checked on a worker already.
  if (const auto known = Use<PasswordChecks>().Take(hash, password)) return *known;
  return secure::VerifyPassword(password, hash);
}

std::vector<std::string> PasswordHashes(const std::string& account) {
  std::vector<std::string> hashes;
  // A username of digits may equal another user's phone number, so one account text can yield two
  // hashes; a user found both ways is listed twice.
  for (const auto& user : {FindByName(account), FindByContact(account)}) {
    if (user) hashes.push_back(PasswordHash(*user));
  }
  return hashes;
}

User WithId(std::int64_t id) { return Existing(FindWhere("id = ?", {id})); }

User Named(const std::string& username) { return Existing(FindByName(username)); }

std::optional<User> FindByName(const std::string& username) {
  return FindWhere("username = ?", {username});
}

std::optional<User> FindByContact(const std::string& contact) {
  return FindWhere("cellphone = ?1 OR email = ?1", {contact});
}

std::string IssueToken(const User& user) {
  const std::chrono::seconds life = Here().GetOptions().tokenLife;
  std::string token =
      tickets::Issue("user", {{"userId", user.id}, {"username", user.username}}, life);
  // Expired rows are swept whenever a token is issued, so tokens that nobody revokes do not pile
  // up.
  Db().Run("DELETE FROM tokens WHERE expiresAt <= ?", {Here().Seconds()});
  // The row gets the same life as the ticket. Only the fingerprint is stored, so the token itself
  // can be handed out here and not again later.
  Db().Run("INSERT INTO tokens VALUES(?, ?, ?)",
           {tickets::Fingerprint(token), user.id, Here().Seconds() + life.count()});
  return token;
}

// The row decides, not the claims inside the token, so deleting the row ends a token before its
// time. A token is over in the very second of expiresAt, which matches the sweep in IssueToken.
std::optional<User> FindByToken(std::string_view token) {
  return FindWhere("id = (SELECT userId FROM tokens WHERE digest = ? AND expiresAt > ?)",
                   {tickets::Fingerprint(token), Here().Seconds()});
}

void RevokeToken(std::string_view token) {
  Db().Run("DELETE FROM tokens WHERE digest = ?", {tickets::Fingerprint(token)});
}

Record Profile(const User& user) {
  // All columns are taken, so a column added to users shows up in the profile unless it is erased
  // like the hash.
  Record profile = Db().Row("SELECT * FROM users WHERE id = ?", {user.id}).Fields();
  profile.Erase("passwordHash");
  const Value school = schools::Find(profile["schoolId"]);
  Value region = school["region"];
  // The region is repeated inside itself: {name: X} becomes {name: X, info: {name: X}}.
  if (region.IsRecord()) region.Set("info", school["region"]);
  profile.Merge({{"school", school}, {"region", region}, {"extra", JsonColumn(profile["extra"])}});
  return profile;
}

}  // namespace tovimar::local::accounts
