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

std::string BaseUrl(const Call& call) {
  return fmt::format("http://{}", call.Request().Header("Host"));
}

}  // namespace tovimar::local::lumiko
