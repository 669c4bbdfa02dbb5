/*
 * Compares, joins and checks HTTP headers, builds and decodes responses, and recognises loopback
 * addresses. LessIgnoringCase orders the Headers map, so lookups, joins and overwrites treat names
 * that differ only in case as one entry.
 */
#include "engine/net/Http.h"

#include <algorithm>

#include <arpa/inet.h>

#include "engine/core/Text.h"
#include "engine/data/Json.h"

namespace tovimar::net {

bool LessIgnoringCase::operator()(std::string_view a, std::string_view b) const {
  // Only A to Z are folded, so the order does not depend on the locale. "ETag" and "etag" are
  // neither less than the other and share one entry.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::lexicographical_compare(a, b, {}, lower, lower);
}

std::string HeaderValue(const Headers& headers, std::string_view name) {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

void AppendHeader(Headers& headers, std::string_view name, std::string_view value) {
  const auto [header, isNew] = headers.emplace(name, value);
  if (!isNew) header->second.append(", ").append(value);
}

bool AreSendable(const Headers& headers) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero byte inside the set. A plain literal would end there, and colons
  // and spaces in a name would pass.
  return std::ranges::all_of(headers, [](const auto& header) {
    const auto& [name, value] = header;
    return !name.empty() && name.find_first_of("\r\n\0: "sv) == std::string::npos &&
           value.find_first_of("\r\n\0"sv) == std::string::npos;
  });
}

Headers ToHeaders(const Record& fields) {
  Headers headers;
  for (const auto& [name, value] : fields) {
    if (auto text = value.ToText()) headers[name] = std::move(*text);
  }
  return headers;
}

HttpResponse HttpResponse::Json(int status, const Value& data) {
  return Text(status, json::Encode(data), "application/json; charset=utf-8");
}

HttpResponse HttpResponse::Text(int status, std::string body, std::string_view contentType) {
  return {.status = status,
          .headers = {{"Content-Type", std::string(contentType)}},
          .body = std::move(body)};
}

Value HttpResponse::Data() const {
  if (body.empty()) return {};
  auto decoded = json::Decode(body);
  return decoded ? *decoded : Value(body);
}

bool IsLoopback(std::string_view ip) {
  const std::string address(ip);
  if (in_addr v4{}; inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    return ntohl(v4.s_addr) >> 24 == IN_LOOPBACKNET;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  return IN6_IS_ADDR_LOOPBACK(&v6) ||
         (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == IN_LOOPBACKNET);
}

}  // namespace tovimar::net
