/*
 * Writes and reads multipart/form-data bodies. EncodeMultipart puts each part between delimiter
 * lines and refuses what would break that framing. ParseMultipart finds the boundary in the
 * content type, cuts the body at each delimiter and gives the pieces to ParsePart, which separates
 * headers from content. Parameter serves both the content type and each part's
 * Content-Disposition.
 */
#include <algorithm>

#include "engine/core/Text.h"
#include "engine/net/Http.h"

namespace tovimar::net {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxParts = 10'000;
constexpr auto kNowhere = std::string_view::npos;

/// Escaped as browsers do it.
std::string Quote(std::string_view text) {
  std::string escaped = text::ReplaceAll(text, "\"", "%22");
  escaped = text::ReplaceAll(escaped, "\r", "%0D");
  return '"' + text::ReplaceAll(escaped, "\n", "%0A") + '"';
}

/// The value of `name` in a header such as `form-data; name="a;b"; size=3`.
std::optional<std::string> Parameter(std::string_view header, std::string_view name) {
  // For the example above, the first pass skips "form-data", reads the key name and, because of
  // the quote, takes everything up to the closing one: a;b. Removing the value before the next
  // search keeps its semicolon from starting a parameter. An unquoted value ends at the next
  // semicolon or at the end of the header.
  for (auto start = header.find(';'); start != kNowhere; start = header.find(';')) {
    const auto equals = header.find('=', start);
    if (equals == kNowhere) break;
    const auto key = text::Trim(header.substr(start + 1, equals - start - 1));
    header.remove_prefix(equals + 1);
    const bool quoted = header.starts_with('"');
    if (quoted) header.remove_prefix(1);
    const auto value = header.substr(0, header.find(quoted ? '"' : ';'));
    if (text::EqualsIgnoringCase(key, name)) return std::string(quoted ? value : text::Trim(value));
    header.remove_prefix(value.size());
  }
  return std::nullopt;
}

/// `bytes` begins with the line end that follows the delimiter.
Result<FormPart> ParsePart(std::string_view bytes) {
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  // Since the bytes start with a line end, a part without headers matches at position 0. It then
  // fails further down for want of a name.
  const auto headEnd = bytes.find(kBlankLine);
  if (headEnd == kNowhere) return Fail("a form part has no end to its headers");

  FormPart part{.content = std::string(bytes.substr(headEnd + kBlankLine.size()))};
  for (const std::string_view line : text::Words(bytes.substr(0, headEnd), kLineEnd)) {
    const auto colon = line.find(':');
    if (colon == kNowhere) return Fail("a form part has a malformed header");
    AppendHeader(part.headers, line.substr(0, colon), text::Trim(line.substr(colon + 1)));
  }
  const std::string disposition = HeaderValue(part.headers, "Content-Disposition");
  // Name and filename now have fields of their own. Left in, the header would be written twice if
  // the part were encoded again.
  part.headers.erase("Content-Disposition");
  auto name = Parameter(disposition, "name");
  if (!name) return Fail("a form part has no name");
  part.name = std::move(*name);
  part.filename = Parameter(disposition, "filename");
  return part;
}

}  // namespace

Result<std::string> EncodeMultipart(std::span<const FormPart> parts, std::string_view boundary) {
  const std::string delimiter = fmt::format("--{}", boundary);
  std::string body;
  for (const FormPart& part : parts) {
    // The delimiter is refused anywhere in the content, even in the middle of a line. The header
    // check keeps a value from starting a line of its own.
    if (text::Contains(part.content, delimiter) || !AreSendable(part.headers)) {
      return Fail("the form part \"{}\" cannot be sent", part.name);
    }
    body +=
        fmt::format("{}\r\nContent-Disposition: form-data; name={}", delimiter, Quote(part.name));
    if (part.filename) body += "; filename=" + Quote(*part.filename);
    body += kLineEnd;
    // Content-Type goes first, where other senders put it.
    Headers rest = part.headers;
    if (const auto type = rest.extract("Content-Type")) {
      body += fmt::format("Content-Type: {}\r\n", type.mapped());
    }
    for (const auto& [name, value] : rest) body += fmt::format("{}: {}\r\n", name, value);
    body.append(kLineEnd).append(part.content).append(kLineEnd);
  }
  // The two extra dashes mark the end of the form; with no parts, this line is the whole body.
  body.append(delimiter).append("--\r\n");
  return body;
}

Result<std::vector<FormPart>> ParseMultipart(std::string_view contentType, std::string_view body) {
  const auto boundary = Parameter(contentType, "boundary");
  if (!boundary || boundary->empty()) return Fail("the content type names no boundary");
  // The line end before a delimiter belongs to the delimiter and not to the content. The first
  // delimiter may open the body with no line end before it, so it is searched for without one.
  const std::string delimiter = "\r\n--" + *boundary;
  const std::string_view opening = std::string_view(delimiter).substr(kLineEnd.size());

  const auto first = body.find(opening);
  if (first == kNowhere) return Fail("the form has no delimiter");
  body.remove_prefix(first + opening.size());

  std::vector<FormPart> parts;
  // With boundary X, the body is now just behind "--X". A line end there starts another part,
  // while "--" ends the form, so "--X--" alone gives an empty list. Whatever follows the end mark
  // is ignored.
  while (!body.starts_with("--")) {
    const auto end = body.find(delimiter);
    if (end == kNowhere) return Fail("the form is cut short");
    // Exactly kMaxParts parts are accepted; the next one fails before it is parsed.
    if (parts.size() == kMaxParts) return Fail("the form has too many parts");
    auto part = ParsePart(body.substr(0, end));
    if (!part) return part.GetError();
    parts.push_back(std::move(*part));
    body.remove_prefix(end + delimiter.size());
  }
  return parts;
}

}  // namespace tovimar::net
