#pragma once

#include <string>

#include "Mod/Lumiko/api/BaseApi.h"

/// The education service's callback-style base: the path goes under the API base, and the headers
/// get the store's token ("user/token") unless the caller brought its own or set
/// `notTokenRequest`.
namespace tovimar::lumiko::LumikoBaseApi {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using api::BaseApi::Reply;
using api::BaseApi::ReplyCallback;
// NOLINTEND(misc-unused-using-decls)

/// The API base of the environment, or "".
std::string GetApi();
/// A copy of `headers` with `Authorization` and `Accept` added where missing, and without
/// `notTokenRequest`.
Record GetHeaders(Record headers = {});

bool Get(const std::string& url, Record params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus = {});
bool Post(const std::string& url, Value params, Record headers, ReplyCallback success,
          ReplyCallback error, std::vector<int> noTryStatus = {});
bool Put(const std::string& url, Value params, Record headers, ReplyCallback success,
         ReplyCallback error, std::vector<int> noTryStatus = {});
bool Delete(const std::string& url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus = {});
void PostFields(const std::string& url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error);

/// The error callback as the verbs hand it on; method and address are for a collector that this
/// client does not have.
ReplyCallback ErrorCollect(std::string_view method, std::string_view url, ReplyCallback error);

}  // namespace tovimar::lumiko::LumikoBaseApi
