#pragma once

#include <string>

#include "Mod/Lumiko/service/HttpRequest.h"

/// The bottom of the callback-style API: each verb goes as it is to the retrying request service.
namespace tovimar::lumiko::api::BaseApi {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using service::HttpRequest::Reply;
using service::HttpRequest::ReplyCallback;
// NOLINTEND(misc-unused-using-decls)

/// The configured environment when it is one of the six names, else "ONLINE".
std::string GetEnv();

bool Get(std::string url, Record params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus = {});
bool Post(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
          std::vector<int> noTryStatus = {});
bool Put(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus = {});
bool Delete(std::string url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus = {});
void PostFields(std::string url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error);

}  // namespace tovimar::lumiko::api::BaseApi
