#pragma once

#include <string>
#include <string_view>

#include "local/http/Call.h"

namespace tovimar::local {

/// A plain web page. The title is text; the body is markup, so escape what goes into it.
Reply WebPage(std::string_view title, std::string_view body);
Reply Redirect(std::string address);

}  // namespace tovimar::local
