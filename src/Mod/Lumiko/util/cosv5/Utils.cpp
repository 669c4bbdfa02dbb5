/*
 * Builds the store's request signature and the addresses that requests go to. GetAuth folds
 * method, path, parameters and headers into one canonical text, hashes it, and signs the hash with
 * a key derived from the secret key and the validity period. The lists of signed names and the
 * signed pairs come from separate helpers, which must encode and sort names alike. Addresses are
 * patterns from the settings, filled with bucket and region.
 */
#include "Mod/Lumiko/util/cosv5/Utils.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"

namespace tovimar::lumiko::cosv5 {
namespace {

constexpr std::string_view kTag = "COS";
constexpr std::int64_t kDefaultExpires = 7200;
constexpr std::string_view kDefaultService = "http://127.0.0.1:8290";

constexpr std::pair<std::string_view, std::string_view> kMimeTypes[] = {
    {"zip", "application/zip"}, {"png", "image/png"},       {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},     {"gif", "image/gif"},       {"webp", "image/webp"},
    {"bmp", "image/bmp"},       {"txt", "text/plain"},      {"json", "application/json"},
    {"xml", "application/xml"}, {"html", "text/html"},      {"mp4", "video/mp4"},
    {"mp3", "audio/mpeg"},      {"pdf", "application/pdf"},
};

std::string Setting(std::string_view name, std::string_view fallback) {
  return GetEnvironment().Setting(name, fallback);
}

std::string ServiceOrigin() { return Setting("lumiko_url", kDefaultService); }

std::string Fill(std::string pattern, std::string_view bucket, std::string_view region) {
  pattern = text::ReplaceAll(pattern, "{bucket}", bucket);
  return text::ReplaceAll(pattern, "{region}", region);
}

std::string LowerEncoded(std::string_view key) { return text::ToLower(CamSafeUrlEncode(key)); }

}  // namespace

std::optional<std::string> GetAuth(const AuthOptions& options) {
  if (options.SecretId.empty()) {
    log::Error(kTag, "SecretId 必填");
    return std::nullopt;
  }
  if (options.SecretKey.empty()) {
    log::Error(kTag, "SecretKey 必填");
    return std::nullopt;
  }

  std::string path;
  if (options.pathname) {
    path = *options.pathname;
  } else if (options.UseRawKey || !options.Key.starts_with('/')) {
    path = "/" + options.Key;
  } else {
    path = options.Key;
  }

  // One second back, so that the period has already begun for a store whose clock runs slightly
  // behind. With a clock of 1000, no offset and the defaults, it runs from 999 to 999 + 7200 =
  // 8199, written "999;8199".
  const std::int64_t now = GetSkewTime(options.SystemClockOffset) - 1;
  const std::int64_t start = options.KeyTime.value_or(now);
  const std::int64_t end = now + options.Expires.value_or(kDefaultExpires);
  const std::string keyTime = fmt::format("{};{}", start, end);

  const std::string headerList = text::Join(GetTableKeys(options.Headers, true), ";");
  const std::string paramList = text::Join(GetTableKeys(options.Query, true), ";");
  // The period is the message and the secret key is the key. The result's hexadecimal text, not
  // its raw bytes, then serves as the key for the final signature.
  const std::string signKey = HmacSHA1(keyTime, options.SecretKey);
  // Each part ends its own line, and an empty one still leaves its line: a put of "/a.png" without
  // parameters starts "put\n/a.png\n\n", followed by the headers.
  const std::string canonical = fmt::format("{}\n{}\n{}\n{}\n", text::ToLower(options.Method), path,
                                            Table2Str(options.Query), Table2Str(options.Headers));
  const std::string toSign = fmt::format("sha1\n{}\n{}\n", keyTime, SHA1(canonical));
  const std::string signature = HmacSHA1(toSign, signKey);
  return fmt::format(
      "q-sign-algorithm=sha1&q-ak={}&q-sign-time={}&q-key-time={}&q-header-list={}&"
      "q-url-param-list={}&q-signature={}",
      options.SecretId, keyTime, keyTime, headerList, paramList, signature);
}

std::string GetUrl(std::string_view bucket, std::string_view region, std::string_view path) {
  const std::string pattern =
      Setting("cumulo_endpoint", ServiceOrigin() + "/cumulo/{bucket}/{region}");
  // The path is appended as it is, so it must start with "/". Bucket "b", no region and "/a.png"
  // end in "/cumulo/b/ap-guangzhou/a.png" under the default pattern.
  return Fill(pattern, bucket, region.empty() ? kDefaultRegion : region) + std::string(path);
}

std::string GetCdnUrl(std::string_view bucket, std::string_view path) {
  const std::string pattern = Setting("cumulo_cdn", ServiceOrigin() + "/cumulo-cdn/{bucket}");
  return Fill(pattern, bucket, "") + std::string(path);
}

std::string encodeURIComponent(std::string_view text) { return url::Encode(text, "!*'()"); }

std::string CamSafeUrlEncode(std::string_view text) { return encodeURIComponent(text); }

// The digest function takes the key first, this one the message first; swapping them still
// compiles but gives another signature.
std::string HmacSHA1(std::string_view message, std::string_view key) {
  return digest::HmacSha1(key, message);
}

std::string SHA1(std::string_view text) { return digest::Sha1(text); }

std::int64_t GetSkewTime(std::int64_t offset) { return UnixTime() + offset; }

std::vector<std::string> GetTableKeys(const Record& data, bool forKey) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : data) keys.push_back(forKey ? LowerEncoded(key) : key);
  // Sorted after encoding, since lower-casing can change the order: "B" sorts before "a", but "b"
  // after it.
  std::ranges::sort(keys);
  return keys;
}

std::string Table2Str(const Record& data) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [key, value] : data) {
    // Only the key is lower-cased, escapes included; the value keeps its case. "Content-MD5" with
    // "ab/c=" becomes "content-md5=ab%2Fc%3D".
    pairs.emplace_back(LowerEncoded(key), CamSafeUrlEncode(value.TextOr()));
  }
  std::ranges::sort(pairs);
  std::vector<std::string> joined;
  joined.reserve(pairs.size());
  for (const auto& [key, value] : pairs) joined.push_back(fmt::format("{}={}", key, value));
  return text::Join(joined, "&");
}

// Matches without regard to case, so "A.PNG" is "image/png".
std::string MimeTypeOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string extension =
      dot == std::string_view::npos ? "" : text::ToLower(path.substr(dot + 1));
  for (const auto& [known, type] : kMimeTypes) {
    if (extension == known) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace tovimar::lumiko::cosv5
