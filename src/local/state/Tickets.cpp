/*
 * Signs claims and fingerprints secrets with the key kept in the store's `signing` table, so under
 * another key no earlier ticket or fingerprint matches. Issue and Read fetch that key at each
 * call, while SignatureCheck fetches it once, when the check is made.
 */
#include "local/state/Tickets.h"

#include "engine/data/Digest.h"
#include "engine/data/Jwt.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::tickets {
namespace {

std::string Key() { return Db().Cell("SELECT key FROM signing").ToText().value(); }

}  // namespace

std::string Issue(std::string_view purpose, Record claims, std::chrono::seconds life) {
  claims.Merge(
      {{"aud", purpose}, {"exp", Here().Seconds() + life.count()}, {"jti", secure::RandomToken()}});
  return jwt::Sign(claims, Key());
}

std::optional<Record> Read(std::string_view purpose, std::string_view ticket) {
  auto claims = jwt::Verify(ticket, Key());
  // A ticket is over at the very second of its `exp`, not one later.
  if (!claims || (*claims)["aud"] != purpose || (*claims)["exp"].AsInteger() <= Here().Seconds()) {
    return std::nullopt;
  }
  return claims;
}

std::function<bool(std::string_view ticket)> SignatureCheck(std::string purpose) {
  return [key = Key(), purpose = std::move(purpose)](std::string_view ticket) {
    const auto claims = jwt::Verify(ticket, key);
    return claims && (*claims)["aud"] == purpose;
  };
}

std::string Fingerprint(std::string_view secret) { return digest::HmacSha256(Key(), secret); }

}  // namespace tovimar::local::tickets
