#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::url {

/// Writes every byte as "%XX" except letters, digits, "-_.~" and those in `keep`.
std::string Encode(std::string_view text, std::string_view keep = {});
/// Like Encode, with "+" for a blank.
std::string EncodeForm(std::string_view text);
/// A "%" that no two hexadecimal digits follow stays as it is.
std::string Decode(std::string_view text);
/// Like Decode, with a blank for "+".
std::string DecodeForm(std::string_view text);

/// "a=1&b=x%20y" from the fields that are texts, numbers or booleans.
std::string BuildQuery(const Record& fields);
/// The fields of a query or a form body, as strings. Of two with one name the last holds.
Record ParseQuery(std::string_view query);
/// Adds fields to an address, which may have a query or a fragment already.
std::string WithQuery(std::string_view address, const Record& fields);

/// An absolute address taken apart; nothing in it is decoded.
struct Parts {
  /// In lower case, as is the host. An IPv6 host has no brackets.
  std::string scheme;
  std::string host;
  /// The given port, else that of http, https, ws or wss, else 0.
  std::uint16_t port = 0;
  /// Begins with "/".
  std::string path;
  std::string query;
  std::string fragment;

  /// The path and the query, as a request line has them.
  std::string Target() const { return query.empty() ? path : path + "?" + query; }
  bool SameOrigin(const Parts& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
};

/// Refuses what readers could disagree on: a user name before the host, or a host with odd bytes.
std::optional<Parts> Parse(std::string_view address);

}  // namespace tovimar::url
