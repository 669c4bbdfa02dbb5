/*
 * Builds the service's JSON answers and the addresses it puts in them.
 */
#include "local/lumiko/Answers.h"

#include <fmt/format.h>

namespace tovimar::local::lumiko {

Reply Answer(const Value& data) {
  return Reply::Json(200, Record{{"code", 200}, {"message", "success"}, {"data", data}});
}

Reply Refused(Reason reason, std::string_view message) {
  const int status = StatusOf(reason);
  return Reply::Json(status, Record{{"code", status}, {"message", message}, {"data", Value()}});
}

std::string AddressOf(const Call& call, std::string_view path) {
  // Without a Host header the bare path is given, which the client must resolve itself; with one,
  // the host keeps its port if the header names it.
  const std::string host = call.Request().Header("Host");
  return host.empty() ? std::string(path) : fmt::format("http://{}{}", host, path);
}

}  // namespace tovimar::local::lumiko
