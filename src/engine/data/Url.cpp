#include "engine/data/Url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"

namespace tovimar::url {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsAlphanumericOr(char c, std::string_view others) {
  return (c > 0 && std::isalnum(c)) || others.find(c) != kNone;
}

bool ConsistsOf(std::string_view text, std::string_view others) {
  return !text.empty() &&
         std::ranges::all_of(text, [others](char c) { return IsAlphanumericOr(c, others); });
}

/// Cuts off and gives what follows the first `mark`.
std::string_view CutAfter(std::string_view& text, char mark) {
  const std::size_t at = text.find(mark);
  if (at == kNone) return {};
  const std::string_view tail = text.substr(at + 1);
  text = text.substr(0, at);
  return tail;
}

std::optional<std::uint16_t> ReadPort(std::string_view digits, std::string_view scheme) {
  if (digits.empty()) {
    if (scheme == "http" || scheme == "ws") return 80;
    return scheme == "https" || scheme == "wss" ? 443 : 0;
  }
  std::uint16_t port = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, port);
  return error == std::errc() && stop == end ? std::optional(port) : std::nullopt;
}

}  // namespace

std::string Encode(std::string_view text, std::string_view keep) {
  std::string encoded;
  for (const char c : text) {
    if (IsAlphanumericOr(c, "-_.~") || keep.find(c) != kNone) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string EncodeForm(std::string_view text) {
  return text::ReplaceAll(Encode(text, " "), " ", "+");
}

std::string Decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escaped = text[i] == '%' && i + 2 < text.size();
    if (const auto byte = escaped ? hex::Decode(text.substr(i + 1, 2)) : std::nullopt) {
      decoded += *byte;
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string DecodeForm(std::string_view text) { return Decode(text::ReplaceAll(text, "+", " ")); }

std::string BuildQuery(const Record& fields) {
  std::string query;
  for (const auto& [name, value] : fields) {
    if (!value.IsString() && !value.IsNumber() && !value.IsBool()) continue;
    if (!query.empty()) query += '&';
    query += Encode(name) + "=" + Encode(value.ToString());
  }
  return query;
}

Record ParseQuery(std::string_view query) {
  Record fields;
  for (const std::string& pair : text::Words(query, "&")) {
    std::string_view name = pair;
    const std::string_view value = CutAfter(name, '=');
    fields.Set(DecodeForm(name), DecodeForm(value));
  }
  return fields;
}

std::string WithQuery(std::string_view address, const Record& fields) {
  const std::string query = BuildQuery(fields);
  if (query.empty()) return std::string(address);
  const std::string_view base = address.substr(0, address.find('#'));
  std::string_view joint = base.find('?') == kNone ? "?" : "&";
  if (base.ends_with('?') || base.ends_with('&')) joint = "";
  return fmt::format("{}{}{}{}", base, joint, query, address.substr(base.size()));
}

std::optional<Parts> Parse(std::string_view address) {
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == kNone || !ConsistsOf(address.substr(0, schemeEnd), "+-.")) return std::nullopt;

  Parts parts{.scheme = text::ToLower(address.substr(0, schemeEnd))};
  std::string_view host = address.substr(schemeEnd + 3);
  parts.fragment = CutAfter(host, '#');
  parts.query = CutAfter(host, '?');
  parts.path = "/" + std::string(CutAfter(host, '/'));

  std::string_view digits;
  if (host.starts_with('[')) {
    if (host.find(']') == kNone) return std::nullopt;
    std::string_view between = CutAfter(host, ']');
    digits = CutAfter(between, ':');
    host.remove_prefix(1);
    if (!between.empty() || !ConsistsOf(host, ":.")) return std::nullopt;
  } else {
    digits = CutAfter(host, ':');
    if (!ConsistsOf(host, "-._")) return std::nullopt;
  }
  const auto port = ReadPort(digits, parts.scheme);
  if (!port) return std::nullopt;
  parts.host = text::ToLower(host);
  parts.port = *port;
  return parts;
}

}  // namespace tovimar::url
