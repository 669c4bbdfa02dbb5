#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

// What the HTTP client and the HTTP server have in common.

namespace tovimar::net {

struct LessIgnoringCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

/// A header that arrives more than once is joined with ", ".
using Headers = std::map<std::string, std::string, LessIgnoringCase>;

/// The header's value; empty when it is missing.
std::string HeaderValue(const Headers& headers, std::string_view name);
void AppendHeader(Headers& headers, std::string_view name, std::string_view value);
/// False when a name or a value would break out of its line.
bool AreSendable(const Headers& headers);
/// The fields that hold a text or a number.
Headers ToHeaders(const Record& fields);

struct HttpResponse {
  /// 0 when no complete answer came; `error` then says why.
  int status = 0;
  Headers headers;
  std::string body;
  /// The words after the code in the status line. A server need not set them.
  std::string statusText;
  std::string error;

  static HttpResponse Json(int status, const Value& data);
  static HttpResponse Text(int status, std::string body,
                           std::string_view contentType = "text/plain; charset=utf-8");

  /// The body decoded if it is JSON, else as a string; nil when it is empty.
  Value Data() const;
};

struct FormPart {
  std::string name;
  std::string content;
  /// Makes the part a file.
  std::optional<std::string> filename;
  Headers headers;
};

/// The body of a multipart/form-data request. Fails when a part holds the delimiter.
Result<std::string> EncodeMultipart(std::span<const FormPart> parts, std::string_view boundary);
Result<std::vector<FormPart>> ParseMultipart(std::string_view contentType, std::string_view body);

/// Whether a numeric address is this machine's own, in IPv4 or IPv6.
bool IsLoopback(std::string_view ip);

}  // namespace tovimar::net
