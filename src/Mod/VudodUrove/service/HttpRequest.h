#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Mod/VudodUrove/service/Reply.h"

/// The mod's one door to HTTP: it retries, takes a late answer for none, and logs without secrets.
/// Every request is answered once, and never before the call has returned.
namespace tovimar::vudod::HttpRequest {

inline constexpr std::chrono::seconds kDefaultTimeout{120};

enum class Method { Get, Post, Put, Delete };

/// "GET", "POST", "PUT" or "DELETE".
std::string_view ToString(Method method);

struct Request {
  Method method = Method::Get;
  std::string url;
  /// The query of a GET, written as it is, without encoding; otherwise the body.
  Record form;
  Record headers;
  /// A JSON body and a decoded answer; else a form-encoded body and the answer as text.
  bool json = true;
  /// The bytes of a 200 answer as they came, also when they look like JSON or there are none.
  bool rawAnswer = false;
  /// Statuses that end the request at once, besides the plain successes and refusals.
  std::vector<int> noTryStatus;
  /// An answer that takes this long counts as none.
  std::chrono::seconds timeout = kDefaultTimeout;
  bool noShowLog = false;
};

void GetUrl(Request request, ReplyCallback done = {});

struct Field {
  std::string name;
  std::string value;
  /// Makes it a file, whose part is always named "file".
  std::optional<std::string> filename;
};

/// A multipart form, sent once without retries.
void PostFields(std::string url, std::span<const Field> fields, const Record& headers,
                ReplyCallback done = {}, std::optional<std::chrono::seconds> timeout = {});

}  // namespace tovimar::vudod::HttpRequest
