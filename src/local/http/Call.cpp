/*
 * Gathers a request's arguments into one record and reads them for the routes, and builds the
 * replies that routes give. The readers throw a Refusal when an argument is missing or has the
 * wrong form; the router catches it and answers with its reason. Token, Viewer and Caller build on
 * each other, from the header's text to a user who must exist.
 */
#include "local/http/Call.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/data/Json.h"

namespace tovimar::local {
namespace {

// Together these bound the offset in Page::Of to 10,000 * 999,999, far inside 64 bits.
constexpr std::int64_t kMaxPageSize = 10'000;
constexpr std::int64_t kMaxPage = 1'000'000;

Refusal Missing(std::string_view name) {
  return {Reason::BadArguments, fmt::format("参数错误：{}", name)};
}

}  // namespace

// Reasons without a case of their own fall to 400.
int StatusOf(Reason reason) {
  switch (reason) {
    case Reason::Internal:
      return 500;
    case Reason::NotSignedIn:
      return 401;
    case Reason::NotFound:
      return 404;
    case Reason::Taken:
    case Reason::Locked:
      return 409;
    default:
      return 400;
  }
}

Reply Ok(const Value& data) { return Reply::Json(200, data); }

Reply Done() { return Reply::Text(200, "OK"); }

Reply Failure(Reason reason, std::string_view message) {
  return Reply::Json(StatusOf(reason), Record{{"code", ToValue(reason)}, {"message", message}});
}

Call::Call(const net::IncomingRequest& request, const Record& pathArguments)
    : request_(request),
      body_(json::Decode(request.body).ValueOr({})),
      arguments_(request.Query()) {
  // Each merge overrides what came before, so this order gives the path the last word. A body that
  // is not JSON counts as nil and adds no refusal here. request_ is a reference, so a Call must
  // not outlive its request.
  arguments_.Merge(body_.Fields());
  arguments_.Merge(pathArguments);
}

std::string Call::Text(std::string_view name) const {
  if (!Has(name)) throw Missing(name);
  return arguments_[name].TextOr();
}

// Text that is no whole number is refused just like a missing argument.
std::int64_t Call::Integer(std::string_view name) const {
  const auto number = arguments_[name].ToInteger();
  if (!number) throw Missing(name);
  return *number;
}

namespace {

/// Nil, text or a number: what may stand for a number that can be left out.
bool MayBeNumber(const Value& argument) {
  return argument.IsNil() || argument.IsString() || argument.IsNumber();
}

}  // namespace

Value Call::OptionalInteger(std::string_view name) const {
  const Value& argument = arguments_[name];
  // Nil and "" count as left out, and "12" gives 12. Has alone would not do: a list or record may
  // also read as empty text, and must be refused rather than pass for missing.
  if (MayBeNumber(argument) && !Has(name)) return {};
  const auto number = MayBeNumber(argument) ? argument.ToInteger() : std::nullopt;
  if (!number) throw Missing(name);
  return *number;
}

Value Call::OptionalNumber(std::string_view name) const {
  const Value& argument = arguments_[name];
  if (MayBeNumber(argument) && !Has(name)) return {};
  const auto number = MayBeNumber(argument) ? argument.ToNumber() : std::nullopt;
  // Keeps infinities and NaN out of the database.
  if (!number || !std::isfinite(*number)) throw Missing(name);
  return *number;
}

std::string Call::Choices(std::string_view name) const {
  const Value& argument = arguments_[name];
  // {"$in": [1, 2]} gives "[1,2]", and a plain 3 gives "[3]", so that callers handle lists alone.
  return json::Encode(argument.IsRecord() ? argument["$in"].Items() : List{argument});
}

// The scheme must match exactly, case and space included. The result points into the argument and
// must not outlive it.
std::string_view BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  return authorization.starts_with(kScheme) ? authorization.substr(kScheme.size()) : "";
}

std::string Call::Token() const {
  return std::string(BearerToken(request_.Header("Authorization")));
}

std::optional<User> Call::Viewer() const { return accounts::FindByToken(Token()); }

User Call::Caller() const {
  const auto user = Viewer();
  Require(user.has_value(), Reason::NotSignedIn, "未登录或登录已过期");
  return *user;
}

// The name without "x-" is tried first. A missing or unreadable number takes the fallback, and the
// rest is clamped, so page 0 becomes page 1. A per-page of 20 with page 3 gives limit 20 and
// offset 40.
Page Page::Of(const Call& call) {
  const auto read = [&](const std::string& name, std::int64_t fallback, std::int64_t most) {
    const Value& given = call.Has(name) ? call[name] : call["x-" + name];
    return std::clamp<std::int64_t>(given.ToInteger().value_or(fallback), 1, most);
  };
  const std::int64_t size = read("per-page", kMaxPageSize, kMaxPageSize);
  return {size, size * (read("page", 1, kMaxPage) - 1)};
}

}  // namespace tovimar::local
