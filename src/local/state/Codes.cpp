/*
 * Issues short codes and checks what comes back. Send stores a code's fingerprint with its tries
 * and its end, and puts the code itself in the outbox. Check compares against the row that
 * LiveDigest finds, and Redeem deletes that row after a successful Check.
 */
#include "local/state/Codes.h"

#include "engine/core/Fields.h"
#include "engine/data/Pattern.h"
#include "local/state/Refusal.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "local/state/Tickets.h"

namespace tovimar::local::codes {
namespace {

constexpr std::chrono::seconds kLife = std::chrono::minutes(10);
constexpr int kTries = 5;
constexpr std::size_t kDigits = 4;

/// A picture's text follows from its key, so it can be drawn without being stored.
std::string DigitsFor(const std::string& key) {
  const std::string fingerprint = tickets::Fingerprint("picture " + key);
  // The first eight hex digits make a number that is brought into 1000 to 9999, so there are
  // always four digits: 00002711 is 10001, the remainder by 9000 is 1001, and the text is "2001".
  return std::to_string(std::stoul(fingerprint.substr(0, 8), nullptr, 16) % 9000 + 1000);
}

// Nil stands alike for a code never sent, expired, redeemed or out of tries, so callers cannot
// tell these apart.
Value LiveDigest(Channel channel, const std::string& recipient) {
  return Db().Cell(
      "SELECT digest FROM codes "
      "WHERE channel = ? AND recipient = ? AND triesLeft > 0 AND expiresAt > ?",
      {ToValue(channel), recipient, Here().Seconds()});
}

}  // namespace

Channel ChannelOf(const std::string& contact) {
  // Eleven digits are taken as a phone number; any other text needs exactly one @ with something
  // on both sides, and no spaces or control characters.
  if (contact.size() == 11 && Pattern("^%d+$").FoundIn(contact)) return Channel::Sms;
  Require(contact.size() <= 254 && Pattern("^[^%s%c@]+@[^%s%c@]+$").FoundIn(contact),
          Reason::BadArguments, "手机号或邮箱格式错误");
  return Channel::Email;
}

void Send(Channel channel, const std::string& recipient) {
  const std::string code =
      channel == Channel::Picture ? DigitsFor(recipient) : secure::RandomDigits(kDigits);
  Db().Run("DELETE FROM codes WHERE expiresAt <= ?", {Here().Seconds()});
  // A new code also starts with the full number of tries.
  Db().Run("REPLACE INTO codes VALUES(?, ?, ?, ?, ?)",
           {ToValue(channel), recipient, tickets::Fingerprint(code), kTries,
            Here().Seconds() + kLife.count()});
  Here().Send({channel, recipient, code, fmt::format("您的验证码是 {}，10分钟内有效。", code)});
}

void Check(Channel channel, const std::string& recipient, const std::string& code) {
  const Value digest = LiveDigest(channel, recipient);
  Require(!digest.IsNil(), Reason::WrongCode, "验证码已失效");
  // A right code costs no try and stays valid, so it can be checked first and redeemed later. The
  // fifth wrong one brings triesLeft to 0, and from then on LiveDigest finds nothing.
  if (secure::Equals(digest.TextOr(), tickets::Fingerprint(code))) return;
  Db().Run("UPDATE codes SET triesLeft = triesLeft - 1 WHERE channel = ? AND recipient = ?",
           {ToValue(channel), recipient});
  throw Refusal(Reason::WrongCode, "验证码错误");
}

void Redeem(Channel channel, const std::string& recipient, const std::string& code) {
  Check(channel, recipient, code);
  Db().Run("DELETE FROM codes WHERE channel = ? AND recipient = ?", {ToValue(channel), recipient});
}

std::optional<std::string> PictureText(const std::string& key) {
  // The digits could be computed for any key; the live row is what limits them to keys for which
  // Send was called.
  if (LiveDigest(Channel::Picture, key).IsNil()) return std::nullopt;
  return DigitsFor(key);
}

}  // namespace tovimar::local::codes
