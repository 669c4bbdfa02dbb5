#pragma once

#include <string>
#include <vector>

#include "common/http/Reply.h"
#include "engine/core/Value.h"

/// The education client's callback-style requests. A request is tried up to three times, 2100 ms
/// after each answer whose status is neither a plain success (200, 201, 202, 204), a plain
/// refusal (400, 401, 404, 409, 422, 500) nor one of the caller's `noTryStatus`; no answer at all
/// (status 0) is tried again too. Unlike the platform client's, a late answer counts as an answer
/// and no failure goes to an error report: the caller hears once, and the user only of a request
/// that ended without an answer or with a fault of the server (api::NoteOutcome).
namespace tovimar::lumiko::service::HttpRequest {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::Reply;
using common::ReplyCallback;
// NOLINTEND(misc-unused-using-decls)

struct Request {
  std::string method = "GET";
  std::string url;
  /// A JSON body and a decoded answer. A given Content-Type turns it off.
  bool json = true;
  Record headers;
  /// The query of a GET, the body otherwise.
  Value form;
};

/// `callback` is called once, when the request ends, never before the call returns.
void GetUrl(Request request, ReplyCallback callback, std::vector<int> noTryStatus = {});

/// The callback gets the answer of status 200 and `error` every other, 201 to 204 included. False,
/// sending nothing, without a URL.
bool Get(std::string url, Record params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus = {});
bool Post(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
          std::vector<int> noTryStatus = {});
bool Put(std::string url, Value params, Record headers, ReplyCallback success, ReplyCallback error,
         std::vector<int> noTryStatus = {});
bool Delete(std::string url, Value params, Record headers, ReplyCallback success,
            ReplyCallback error, std::vector<int> noTryStatus = {});
/// One POST of `content` as it is: no JSON, no User-Agent, no retry.
void PostFields(std::string url, Record headers, std::string content, ReplyCallback success,
                ReplyCallback error);

/// A GET's address with its query: names and values of the texts and numbers of `form`
/// percent-encoded, after "&" when the address has a query already.
std::string WithQuery(std::string_view url, const Value& form);

}  // namespace tovimar::lumiko::service::HttpRequest
