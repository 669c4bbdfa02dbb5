#pragma once

#include <ctime>
#include <string>

#include "engine/data/Json.h"
#include "engine/data/Sqlite.h"
#include "engine/net/HttpClient.h"

// For journeys with the education service's real program and its chat.

namespace tovimar::test {

/// A time zone in which the service's clock stands at noon, so that its chat is open.
inline std::string NoonZone() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int ahead = (12 - utc.tm_hour + 24) % 24;
  // A POSIX zone counts west of Greenwich: "NOON-3" is three hours ahead.
  return fmt::format("NOON{}{}", ahead > 12 ? "+" : "-", ahead > 12 ? 24 - ahead : ahead);
}

struct ChatAccount {
  std::string id;
  std::string token;
};

/// A visitor's account, made as the client makes it.
inline ChatAccount VisitorAccount(const std::string& service, const std::string& visitorId) {
  net::HttpRequest request{
      .method = "POST",
      .url = service + "/api/game/users/visitor-login",
      .headers = {{"Content-Type", "application/json"}},
      .body = json::Encode(Record{{"visitor_id", visitorId}, {"app_market", "test"}})};
  const Value answer = json::Decode(net::FetchAndWait(request).body).ValueOr(Value());
  return {answer["data"]["id"].ToString(), answer["data"]["token"].TextOr()};
}

/// Makes a visitor the account of a phone number, at a level and with a nickname, and a member of
/// `family` unless it is 0, in the running service's database, as a pupil who has signed up and
/// learned would be.
inline void MakeAccount(const std::filesystem::path& dataFolder, const ChatAccount& account,
                        int level, const std::string& nickname, int family = 0) {
  auto database = sqlite::Database::Open(dataFolder / "lumiko.db");
  if (!database) throw std::runtime_error(database.Message());
  const auto done = database->Execute(
      "UPDATE users SET mobile = '139' || printf('%08d', id), level = ?, nickname = ? WHERE id = ?",
      {Value(level), Value(nickname), Value(account.id).ToInteger().value_or(0)});
  if (!done) throw std::runtime_error(done.Message());
  if (family == 0) return;
  const auto joined =
      database->Execute("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (?, ?, '')",
                        {Value(family), Value(account.id).ToInteger().value_or(0)});
  if (!joined) throw std::runtime_error(joined.Message());
}

/// Makes an account a member, as its membership would.
inline void MakeMember(const std::filesystem::path& dataFolder, const ChatAccount& account) {
  auto database = sqlite::Database::Open(dataFolder / "lumiko.db");
  if (!database) throw std::runtime_error(database.Message());
  const auto done = database->Execute("UPDATE users SET isVip = 1 WHERE id = ?",
                                      {Value(account.id).ToInteger().value_or(0)});
  if (!done) throw std::runtime_error(done.Message());
}

inline Value ChatFrame(std::string_view cmd, Record data) {
  return Record{{"cmd", std::string(cmd)}, {"data", std::move(data)}};
}

inline std::string ChatLogin(const ChatAccount& account, Record more = {}) {
  more.Merge({{"serviceToken", account.token}, {"userId", account.id}, {"appId", 101}});
  return json::Encode(ChatFrame("login", std::move(more)));
}

}  // namespace tovimar::test
