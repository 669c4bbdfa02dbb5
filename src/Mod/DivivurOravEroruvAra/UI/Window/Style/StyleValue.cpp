/*
 * Converts the text of a single style value to its stored form and reads lengths back out of
 * stored values. ConvertStyleValue chooses a converter by kind, and the numeric ones share
 * TakeInteger, which looks for digits and ignores the text around them. Units therefore vanish on
 * conversion, except where a text is deliberately left as it is for ToLength to read later.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleValue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "host/world/Files.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kDigits = "0123456789";

// Takes everything up to the end of the first whole number off `text`.
std::optional<double> TakeInteger(std::string_view& text) {
  // A decimal point ends a number: "1.5" gives 1, and a second call on the same view gives 5.
  const std::size_t start = text.find_first_of(kDigits);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = std::min(text.find_first_not_of(kDigits, start), text.size());
  // Only a minus directly before the digits counts, so "- 5" gives 5.
  const bool negative = start > 0 && text[start - 1] == '-';
  const auto magnitude = text::ParseNumber(text.substr(start, end - start));
  // The digits are consumed even when they fail to parse, so the view moves on either way.
  text.remove_prefix(end);
  if (!magnitude) return std::nullopt;
  // Subtracting from 0 turns "-0" into plain 0 rather than a negative zero.
  return negative ? 0 - *magnitude : *magnitude;
}

std::optional<double> FirstInteger(std::string_view text) { return TakeInteger(text); }

Value ToColorText(std::string_view text) {
  const auto color = gui::Color::Parse(text);
  return color ? Value(color->ToString()) : Value();
}

// Reads one leading rotation: "rotate(45deg)" becomes a single record from 0 to 45. Anything else
// gives an empty list, not Nil.
Value ToTransform(std::string_view text) {
  constexpr std::string_view kRotate = "rotate(";
  text = text::Trim(text);
  if (!text.starts_with(kRotate)) return List();
  // Cutting at the bracket keeps later numbers out, so "rotate() 30" has no angle.
  const auto angle = FirstInteger(text.substr(0, text.find(')')));
  if (!angle) return List();
  return List{Record{{"action", "rotate"}, {"from", 0}, {"to", *angle}}};
}

Value ToTransformOrigin(std::string_view text) {
  List numbers;
  while (const auto number = TakeInteger(text)) numbers.emplace_back(*number);
  if (numbers.empty()) return {};
  // A lone number gets 0 as its partner: "50%" becomes 50 and 0.
  if (numbers.size() == 1) numbers.emplace_back(0);
  return numbers;
}

Value ToImage(std::string image) {
  constexpr std::string_view kUrl = "url(";
  const std::size_t open = image.find(kUrl);
  const std::size_t close = image.rfind(')');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    // The closing bracket goes first, since erasing "url(" would shift its position. With the
    // replacement below, "url(a.png)#0 0 32 32" ends as "a.png;0 0 32 32".
    image.erase(close, 1).erase(open, kUrl.size());
  }
  // Style text cannot hold the ";" of an image string, which would end the declaration.
  std::replace(image.begin(), image.end(), '#', ';');
  return FilterImage(image);
}

}  // namespace

Value ConvertStyleValue(ValueKind kind, const Value& value) {
  if (value.IsNumber() && !std::isfinite(*value.AsNumber())) return {};
  const std::string* text = value.AsString();
  if (!text) return value;

  switch (kind) {
    case ValueKind::Dimension:
      // "12px" becomes 12, while "50%" and "auto" stay texts so that their meaning is not lost.
      return IsPx(*text) ? Value(FirstInteger(*text)) : value;
    case ValueKind::Number:
      return FirstInteger(*text);
    case ValueKind::Color:
      return ToColorText(*text);
    case ValueKind::Transform:
      return ToTransform(*text);
    case ValueKind::TransformOrigin:
      return ToTransformOrigin(*text);
    case ValueKind::Image:
      return ToImage(*text);
    case ValueKind::Plain:
      break;
  }
  return value;
}

// "+12px" passes; "1.5px", "-px" and "px" do not.
bool IsPx(std::string_view text) {
  if (!text.ends_with("px")) return false;
  text.remove_suffix(2);
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of(kDigits) == std::string_view::npos;
}

std::optional<double> GetPxValue(const Value& value) {
  const std::string* text = value.AsString();
  return text ? FirstInteger(*text) : value.AsNumber();
}

// A number counts as pixels, "50%" as 50 percent, and a text without digits, such as "auto", as
// Auto.
Length ToLength(const Value& value) {
  const auto amount = GetPxValue(value);
  if (!amount) return {.unit = Length::Unit::Auto};
  const bool isPercent = value.IsString() && value.AsString()->ends_with('%');
  return {*amount, isPercent ? Length::Unit::Percent : Length::Unit::Pixels};
}

std::optional<std::string> FilterImage(std::string_view image) {
  if (!image.starts_with('@')) return std::string(image);
  image.remove_prefix(1);
  // The name stops at the first separator, and the tail is put back after the path is found:
  // "@a.png;0 0 32 32" looks up "a.png" and keeps ";0 0 32 32".
  const std::string_view name = image.substr(0, image.find_first_of(";#:"));
  const auto path = host::Files::FindFile(name);
  if (!path) {
    log::Warn("Style", "image file not exist {}", image);
    return std::nullopt;
  }
  return path->string().append(image.substr(name.size()));
}

}  // namespace tovimar::ruz::ui
