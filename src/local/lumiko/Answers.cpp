#include "local/lumiko/Answers.h"

namespace tovimar::local::lumiko {

Reply Answer(const Value& data) {
  return Reply::Json(200, Record{{"code", 200}, {"message", "success"}, {"data", data}});
}

Reply Refused(Reason reason, std::string_view message) {
  const int status = StatusOf(reason);
  return Reply::Json(status, Record{{"code", status}, {"message", message}, {"data", Value()}});
}

}  // namespace tovimar::local::lumiko
