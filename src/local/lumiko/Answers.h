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
/// This service's own address, as the client reached it.
std::string BaseUrl(const Call& call);

}  // namespace tovimar::local::lumiko
