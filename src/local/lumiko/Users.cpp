#include "local/lumiko/Users.h"

#include "engine/data/Digest.h"
#include "engine/data/Json.h"
#include "engine/data/Jwt.h"
#include "engine/data/Pattern.h"
#include "engine/data/Secure.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Levels.h"
#include "local/state/PasswordChecks.h"
#include "local/state/Refusal.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko::users {
namespace {

constexpr std::int64_t kFirstNumber = 100'000;

std::string Key() {
  if (const Value key = Db().Cell("SELECT key FROM signing"); !key.IsNil()) return key.TextOr();
  std::string key = secure::RandomToken(32);
  Db().Insert("INSERT INTO signing(key) VALUES (?)", {key});
  return key;
}

std::string Fingerprint(std::string_view secret) { return digest::HmacSha256(Key(), secret); }

std::optional<std::int64_t> IdWhere(std::string_view condition, Args parameters) {
  return Db().Cell(fmt::format("SELECT id FROM users WHERE {}", condition), parameters).AsInteger();
}

Value Column(const Value& row, std::string_view name) {
  const Value& value = row[name];
  return value.IsNil() ? Value() : value;
}

/// Coins first, always there; then what else the user holds.
List Wallets(std::int64_t userId) {
  List wallets{Record{{"currency_id", 1}, {"amount", 0}}};
  for (const Value& row :
       Db().Rows("SELECT currencyId, amount FROM wallets WHERE userId = ? ORDER BY currencyId",
                 {userId})) {
    const Record wallet{{"currency_id", row["currencyId"]}, {"amount", row["amount"]}};
    if (row["currencyId"].AsInteger() == 1) {
      wallets.front() = wallet;
    } else {
      wallets.emplace_back(wallet);
    }
  }
  return wallets;
}

/// The days on which the user learnt in a course world or a house.
std::int64_t Career(std::int64_t userId) {
  return Db()
      .Cell("SELECT COUNT(DISTINCT substr(entryAt, 1, 10)) FROM learnLogs WHERE userId = ?",
            {userId})
      .AsInteger()
      .value_or(0);
}

/// The days before today on which the user learnt: today is the next one, so that a new user
/// starts on day 1 and each day of learning brings the next.
std::int64_t StudyDays(std::int64_t userId) {
  return Db()
      .Cell(
          "SELECT COUNT(DISTINCT substr(entryAt, 1, 10)) FROM learnLogs WHERE userId = ? AND "
          "substr(entryAt, 1, 10) < ?",
          {userId, FormatTime("%Y-%m-%d", ToLocalTime(UnixTime()))})
      .AsInteger()
      .value_or(0);
}

/// What the client keeps in the profile's `ext_data`, such as the worn avatar; {} when nothing.
Value ExtData(const Value& row) {
  const Value& text = row["extData"];
  if (text.IsNil()) return Record{};
  Result<Value> decoded = json::Decode(text.TextOr());
  return decoded && decoded->IsRecord() ? *decoded : Value(Record{});
}

}  // namespace

std::optional<std::int64_t> FindByMobile(std::string_view mobile) {
  return IdWhere("mobile = ?", {std::string(mobile)});
}

std::optional<std::int64_t> FindByVisitor(std::string_view visitorId) {
  return IdWhere("visitorId = ?", {std::string(visitorId)});
}

std::int64_t Create(const Record& columns) {
  const std::int64_t next =
      Db().Cell("SELECT COALESCE(MAX(id), 0) + 1 FROM users").AsInteger().value_or(1);
  const std::string no = std::to_string(kFirstNumber + next);
  return Db().Insert(
      "INSERT INTO users(no, mobile, visitorId, nickname, randomName, appMarket, createdAt) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {no, columns["mobile"], columns["visitorId"], columns["nickname"], "学员" + no,
       columns["appMarket"], IsoTime(UnixTime())});
}

void SetPassword(std::int64_t userId, std::string_view password) {
  Require(password.size() >= 6 && password.size() <= 64, Reason::BadArguments,
          "密码长度应为6到64位");
  Db().Run("UPDATE users SET passwordHash = ? WHERE id = ?",
           {secure::HashPassword(password), userId});
}

bool HasPassword(std::int64_t userId, std::string_view password) {
  const Value hash = Db().Cell("SELECT passwordHash FROM users WHERE id = ?", {userId});
  if (!hash.IsString()) return false;
  // A sign-in that came over the network was checked on a worker already.
  if (const auto known = Use<PasswordChecks>().Take(hash.TextOr(), password)) return *known;
  return secure::VerifyPassword(password, hash.TextOr());
}

std::vector<std::string> PasswordHashes(std::string_view mobile) {
  const auto user = FindByMobile(mobile);
  if (!user) return {};
  const Value hash = Db().Cell("SELECT passwordHash FROM users WHERE id = ?", {*user});
  if (!hash.IsString()) return {};
  return {hash.TextOr()};
}

std::function<bool(std::string_view token)> SignatureCheck() {
  return [key = Key()](std::string_view token) { return jwt::Verify(token, key).has_value(); };
}

std::string IssueToken(std::int64_t userId) {
  const std::int64_t expires = UnixTime() + std::chrono::seconds(kTokenLife).count();
  std::string token =
      jwt::Sign({{"userId", userId}, {"exp", expires}, {"jti", secure::RandomToken()}}, Key());
  Db().Run("DELETE FROM tokens WHERE expiresAt <= ?", {UnixTime()});
  Db().Insert("INSERT INTO tokens(digest, userId, expiresAt) VALUES (?, ?, ?)",
              {Fingerprint(token), userId, expires});
  return token;
}

std::optional<std::int64_t> FindByToken(std::string_view token) {
  if (token.empty()) return std::nullopt;
  return Db()
      .Cell("SELECT userId FROM tokens WHERE digest = ? AND expiresAt > ?",
            {Fingerprint(token), UnixTime()})
      .AsInteger();
}

std::int64_t Caller(const Call& call) {
  const auto user = FindByToken(call.Token());
  Require(user.has_value(), Reason::NotSignedIn, "登录已过期，请重新登录");
  return *user;
}

/// {`user_house_id`} once the user has a house, else nil.
Value UserHouse(std::int64_t userId) {
  const Value house = Db().Cell("SELECT id FROM houses WHERE userId = ?", {userId});
  return house.IsNil() ? Value() : Value(Record{{"user_house_id", house}});
}

/// The title the user wears, or nil for none.
Value CurrentTitle(std::int64_t userId) {
  const Value row = Db().Row(
      "SELECT t.id, t.name FROM userTitles u JOIN titles t ON t.id = u.titleId "
      "WHERE u.userId = ? AND u.isCurrent = 1",
      {userId});
  return row.IsNil() ? Value() : Value(Record{{"id", row["id"]}, {"title_name", row["name"]}});
}

Record Profile(std::int64_t userId) {
  const Value row = Db().Row("SELECT * FROM users WHERE id = ?", {userId});
  Require(!row.IsNil(), Reason::NotFound, "用户不存在");
  return {{"id", row["id"]},
          {"no", row["no"]},
          {"mobile", Column(row, "mobile")},
          {"nickname", Column(row, "nickname")},
          {"random_name", Column(row, "randomName")},
          {"visitor_id", Column(row, "visitorId")},
          {"has_password", !row["passwordHash"].IsNil()},
          {"password_setted", !row["passwordHash"].IsNil()},
          {"school", Value()},
          {"gender", row["gender"]},
          {"is_employee", row["isEmployee"]},
          {"isVip", row["isVip"].ToInteger().value_or(0) != 0},
          {"user_wallets", Wallets(userId)},
          {"user_wechat_id",
           Db().Cell("SELECT wechatId FROM parentBindings WHERE userId = ?", {userId})},
          {"self_level", levels::Self(userId)},
          {"user_house", UserHouse(userId)},
          {"title", CurrentTitle(userId)},
          {"created_at", row["createdAt"]},
          {"avatar_url", ""},
          {"career", Career(userId)},
          {"study_days", StudyDays(userId)},
          {"ext_data", ExtData(row)}};
}

Record PublicProfile(std::int64_t userId) {
  Record profile = Profile(userId);
  for (const std::string_view secret : {"mobile", "visitor_id", "has_password", "password_setted",
                                        "user_wallets", "user_wechat_id"}) {
    profile.Erase(secret);
  }
  return profile;
}

void MergeExtData(std::int64_t userId, const Value& given) {
  Value merged = ExtData(Db().Row("SELECT extData FROM users WHERE id = ?", {userId}));
  for (const auto& [name, value] : given.Fields()) merged.Set(name, value);
  Db().Run("UPDATE users SET extData = ? WHERE id = ?", {json::Encode(merged), userId});
}

Record SignedIn(std::int64_t userId, const std::string& token) {
  Record profile = Profile(userId);
  profile.Set("token", token);
  return profile;
}

std::string SendCode(const std::string& mobile) {
  static const Pattern kMobile("^1%d%d%d%d%d%d%d%d%d%d$");
  Require(kMobile.FoundIn(mobile), Reason::BadArguments, "手机号格式不正确");
  const std::string code = secure::RandomDigits(6);
  std::string mobileToken = secure::RandomToken();
  Db().Run(
      "INSERT OR REPLACE INTO smsCodes(mobile, codeDigest, mobileToken, expiresAt, tries) "
      "VALUES (?, ?, ?, ?, 0)",
      {mobile, Fingerprint(code), mobileToken,
       UnixTime() + std::chrono::seconds(kCodeLife).count()});
  Use<Gateway>().Send({.channel = OutboxMessage::Channel::Sms,
                       .to = mobile,
                       .code = code,
                       .text = fmt::format("您的验证码是{}，5分钟内有效。", code)});
  return mobileToken;
}

void RedeemCode(const std::string& mobile, const std::string& code,
                const std::string& mobileToken) {
  const Value row = Db().Row("SELECT * FROM smsCodes WHERE mobile = ?", {mobile});
  const bool live = !row.IsNil() && row["expiresAt"].AsInteger() > UnixTime() &&
                    row["tries"].AsInteger() < kCodeTries;
  Require(live && row["mobileToken"].TextOr() == mobileToken, Reason::WrongCode,
          "验证码已失效，请重新获取");
  if (row["codeDigest"].TextOr() != Fingerprint(code)) {
    // A refusal keeps what was written before it, so the try counts.
    Db().Run("UPDATE smsCodes SET tries = tries + 1 WHERE mobile = ?", {mobile});
    throw Refusal(Reason::WrongCode, "验证码错误");
  }
  Db().Run("DELETE FROM smsCodes WHERE mobile = ?", {mobile});
}

}  // namespace tovimar::local::lumiko::users
