#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpServer.h"
#include "local/state/Accounts.h"
#include "local/state/Refusal.h"

namespace tovimar::local {

using Reply = net::HttpResponse;

/// Every success is a 200, since clients take any other status for a failure.
Reply Ok(const Value& data);
Reply Done();
/// A lack of rights is a 400, because clients would retry a 403 as a passing failure.
int StatusOf(Reason reason);
/// `{code, message}` under the status that belongs to the reason.
Reply Failure(Reason reason, std::string_view message);

/// The token of an Authorization header of the "Bearer" scheme; empty for any other.
std::string_view BearerToken(std::string_view authorization);

/// A request as a route sees it. Its arguments are those of the path, the query and the JSON body
/// together; where they share a name, the path's holds over the body's, and that over the query's.
class Call {
 public:
  Call(const net::IncomingRequest& request, const Record& pathArguments);

  const net::IncomingRequest& Request() const { return request_; }
  /// The body alone.
  const Value& Body() const { return body_; }

  const Value& operator[](std::string_view name) const { return arguments_[name]; }
  /// These two refuse a missing argument; an empty text is missing too.
  std::string Text(std::string_view name) const;
  std::int64_t Integer(std::string_view name) const;
  bool Has(std::string_view name) const { return !arguments_[name].TextOr().empty(); }
  /// An argument that may be left out, but is a whole number (or one in writing) when given: the
  /// number, or nil when missing, for the database. Any other is refused.
  Value OptionalInteger(std::string_view name) const;
  /// The same for any number.
  Value OptionalNumber(std::string_view name) const;
  /// The list in an argument of the form `{"$in": […]}`, or the one plain value, as JSON.
  std::string Choices(std::string_view name) const;

  std::string Token() const;
  /// The user whose valid token came with the request.
  std::optional<User> Viewer() const;
  /// Refuses a request without one.
  User Caller() const;

 private:
  const net::IncomingRequest& request_;
  Value body_;
  Record arguments_;
};

/// The part of a list that a request asks for, for LIMIT and OFFSET.
struct Page {
  std::int64_t limit = 0;
  std::int64_t offset = 0;

  /// From the arguments "x-per-page" and "x-page", or those names without the "x-".
  static Page Of(const Call& call);
};

}  // namespace tovimar::local
