#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

// The object-storage service's request signature ("q-sign", HMAC-SHA1) and its addresses. The
// object address is the setting `cumulo_endpoint` with "{bucket}" and "{region}" filled in,
// followed by the object path; the CDN address is `cumulo_cdn` with "{bucket}", followed by the
// path. Both default to the education service on loopback, so plain http and a port are fine.

namespace tovimar::lumiko::cosv5 {

inline constexpr std::string_view kDefaultRegion = "ap-guangzhou";

struct AuthOptions {
  std::string SecretId;
  std::string SecretKey;
  /// Lower-cased before it is signed.
  std::string Method = "get";
  /// The object key; "/" is put in front unless UseRawKey.
  std::string Key;
  /// Signed in place of the key.
  std::optional<std::string> pathname;
  bool UseRawKey = false;
  /// URL parameters and headers to sign.
  Record Query;
  Record Headers;
  /// Start of validity in seconds since 1970; by default a second before now.
  std::optional<std::int64_t> KeyTime;
  /// Length of validity in seconds; 7200 when absent.
  std::optional<std::int64_t> Expires;
  /// Added to the local clock.
  std::int64_t SystemClockOffset = 0;
};

/// The Authorization header's text; absent, and logged, without the secret id or key.
std::optional<std::string> GetAuth(const AuthOptions& options);

std::string GetUrl(std::string_view bucket, std::string_view region, std::string_view path);
std::string GetCdnUrl(std::string_view bucket, std::string_view path);

/// Keeps letters, digits and - _ . ! ~ * ' ( ); every other byte becomes "%XX" in upper case.
std::string encodeURIComponent(std::string_view text);
std::string CamSafeUrlEncode(std::string_view text);

/// Lower-case hexadecimal.
std::string HmacSHA1(std::string_view message, std::string_view key);
std::string SHA1(std::string_view text);

std::int64_t GetSkewTime(std::int64_t offset);
/// Ascending; with `forKey` each URL-encoded and lower-cased.
std::vector<std::string> GetTableKeys(const Record& data, bool forKey);
/// "key=value" pairs joined by "&", the key encoded and lower-cased, the value encoded.
std::string Table2Str(const Record& data);

/// The content type that a file's extension stands for; "application/octet-stream" when unknown.
std::string MimeTypeOf(std::string_view path);

}  // namespace tovimar::lumiko::cosv5
