/*
 * Reads a window's parameters from a record and works out its rectangle for a given screen size.
 * FromValue rejects malformed lengths before it builds anything, so later an empty length can only
 * mean an absent one. Percentages stay unresolved until PlaceOn, which lets the same parameters be
 * placed again when the screen changes.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/WindowParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
namespace {

/// The share of the spare room that lies to the left of the window, and above it.
struct AlignmentShares {
  std::string_view code;
  double left;
  double top;
};

// Stands apart from the table as the fallback for a code that is not found there.
constexpr AlignmentShares kCentered{"", 0.5, 0.5};
constexpr AlignmentShares kAlignments[] = {
    {"_lt", 0, 0},    {"_lb", 0, 1},   {"_rt", 1, 0},    {"_rb", 1, 1},
    {"_ctt", 0.5, 0}, {"_mt", 0.5, 0}, {"_ctb", 0.5, 1}, {"_mb", 0.5, 1},
    {"_ctl", 0, 0.5}, {"_ml", 0, 0.5}, {"_ctr", 1, 0.5}, {"_mr", 1, 0.5},
};

// A finite number is pixels and may be negative; "50%" is a percentage. "12.5%" and "-5%" are
// refused, because only digits may come before the sign.
std::optional<ScreenLength> ReadLength(const Value& value) {
  if (const auto pixels = value.AsNumber(); pixels && std::isfinite(*pixels)) return *pixels;

  const std::string written = value.TextOr();
  const std::size_t digits = written.find_first_not_of("0123456789");
  if (digits == std::string::npos || written.substr(digits) != "%") return std::nullopt;
  const auto percentage = text::ParseInteger(written.substr(0, digits));
  // Without this bound the cast to int below could change the value.
  if (!percentage || *percentage > std::numeric_limits<int>::max()) return std::nullopt;
  return ScreenLength::Percent(static_cast<int>(*percentage));
}

// A text is kept unparsed, while a record is turned into a node at once. A record that makes no
// node counts as no source, like a value of any other type.
TemplateSource ReadSource(const Value& value) {
  if (const std::string* written = value.AsString()) return *written;
  if (!value.IsRecord()) return {};
  auto node = xml::FromValue(value);
  if (!node) return {};
  return std::make_shared<const xml::Node>(std::move(*node));
}

}  // namespace

ScreenLength ScreenLength::Percent(int percentage) {
  ScreenLength length(percentage);
  length.isPercentage = true;
  return length;
}

double ScreenLength::Resolve(double screenSide) const {
  // Percentages round down to whole pixels: 50% of 1081 is 540. Pixel amounts pass through
  // unrounded.
  return isPercentage ? std::floor(screenSide * amount / 100) : amount;
}

Result<WindowParams> WindowParams::FromValue(const Value& record) {
  for (const std::string_view key : {"width", "height", "x", "y"}) {
    if (const Value& length = record[key]; !length.IsNil() && !ReadLength(length)) {
      return Fail("a window's {} must be a number or a whole percentage, not {}", key,
                  length.ToString());
    }
  }

  // `scaling` has no field in the record, so it stays empty here and a caller that wants it must
  // set it afterwards.
  WindowParams params{.tpl = ReadSource(record["tpl"]),
                      .url = ReadSource(record["url"]),
                      .G = record["G"],
                      .width = ReadLength(record["width"]),
                      .height = ReadLength(record["height"]),
                      .x = ReadLength(record["x"]).value_or(0),
                      .y = ReadLength(record["y"]).value_or(0),
                      .alignment = record["alignment"].TextOr(),
                      .draggable = record["draggable"].AsBool().value_or(true),
                      .enableEscKey = record["enableEscKey"].AsBool().value_or(false),
                      .is3DUI = record["is3DUI"].AsBool().value_or(false),
                      .domain = record["domain"].ToText()};
  if (const auto zorder = record["zorder"].ToInteger()) {
    using Limits = std::numeric_limits<int>;
    // Clamped as a 64-bit number before the cast, so 3000000000 becomes 2147483647 instead of
    // wrapping.
    params.zorder =
        static_cast<int>(std::clamp<std::int64_t>(*zorder, Limits::min(), Limits::max()));
  }
  return params;
}

std::string WindowParams::GetUrl() const {
  const auto* path = std::get_if<std::string>(&url);
  return path ? *path : std::string();
}

gui::Rect WindowParams::PlaceOn(gui::Size screen) const {
  // Both factors are divisors below, so neither may be zero.
  const gui::Size scale = scaling ? scaling(screen) : gui::Size{1, 1};
  // The length is resolved in template units and scaled back. On a screen 1920 wide with factor 2,
  // the template sees 960, so a width of 100 pixels takes 200 on the screen and 50% takes 960.
  const double w = width ? width->Resolve(screen.width / scale.width) * scale.width : screen.width;
  const double h =
      height ? height->Resolve(screen.height / scale.height) * scale.height : screen.height;
  const auto* found = std::ranges::find(kAlignments, alignment, &AlignmentShares::code);
  const AlignmentShares& shares = found == std::end(kAlignments) ? kCentered : *found;
  // With "_rt", a width of 400 on 1920 leaves 1520 to the left, and an `x` of -10 moves that to
  // 1510. `x` and `y` are screen lengths and are not scaled. A window wider than the screen has
  // negative spare room: 2000 on 1920, centred, starts at -40.
  return {x.Resolve(screen.width) + std::floor((screen.width - w) * shares.left),
          y.Resolve(screen.height) + std::floor((screen.height - h) * shares.top), w, h};
}

}  // namespace tovimar::ruz::ui
