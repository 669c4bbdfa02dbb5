#pragma once

#include <string>

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/service/HttpRequest.h"

/// The bottom of the callback-style API: each verb is the retrying request service's own.
namespace tovimar::lumiko::api::BaseApi {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using service::HttpRequest::Delete;
using service::HttpRequest::Get;
using service::HttpRequest::Post;
using service::HttpRequest::PostFields;
using service::HttpRequest::Put;
using service::HttpRequest::Reply;
using service::HttpRequest::ReplyCallback;
/// The configured environment when it is one of the six names, else "ONLINE".
using config::GetEnv;
// NOLINTEND(misc-unused-using-decls)

}  // namespace tovimar::lumiko::api::BaseApi
