#pragma once

#include <string>
#include <string_view>

#include "local/http/Call.h"

// The education service answers every request with a record of `code`, `message` and `data`. A
// success is a 200 with `code` 200; a failure carries its HTTP status as `code` too.

namespace tovimar::local::lumiko {

Reply Answer(const Value& data = {});
/// Router's failure format for this service.
Reply Refused(Reason reason, std::string_view message);
/// `path` on this service as the asking client reached it, for pictures that clients fetch.
std::string AddressOf(const Call& call, std::string_view path);

}  // namespace tovimar::local::lumiko
