#pragma once

#include <cstdint>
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

/// "a=1&b=x%20y" from the fields that hold a text, a number or a boolean.
std::string EncodeForm(const Record& fields);
/// The texts of a query or of a form-encoded body; the last of a repeated name holds.
Record ParseForm(std::string_view encoded);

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

struct Url {
  /// In lower case.
  std::string scheme;
  /// Without the brackets of an IPv6 address.
  std::string host;
  /// The scheme's own when the text names none.
  std::uint16_t port = 0;
  /// As written, and never empty.
  std::string path;
  /// As written, without the "?".
  std::string query;

  /// Takes http, https, ws and wss, and reads them as the HTTP client does.
  static Result<Url> Parse(std::string_view text);

  bool IsSecure() const { return scheme == "https" || scheme == "wss"; }
  /// "host" or "host:port", as in a Host header.
  std::string Authority() const;
  /// "scheme://authority": equal for two addresses on one server.
  std::string Origin() const;
  std::string Target() const { return query.empty() ? path : path + '?' + query; }
};

/// Whether a numeric address is this machine's own, in IPv4 or IPv6.
bool IsLoopback(std::string_view ip);

}  // namespace tovimar::net
