/*
 * Reads colours from text and writes them as hex. Parsing tries the forms in turn: a leading "#"
 * settles on hex, then come the functional forms, the names, and at last bare numbers, where an
 * unknown word fails. Hex and numbers both fill four channels whose alpha starts at 255, so three
 * values give an opaque colour.
 */
#include "engine/gui/Color.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

#include <fmt/core.h>

#include "engine/core/Text.h"

namespace tovimar::gui {
namespace {

constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
    {"aqua", 0x00ffff},      {"black", 0x000000},    {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},      {"darkgray", 0xa9a9a9}, {"fuchsia", 0xff00ff}, {"gold", 0xffd700},
    {"gray", 0x808080},      {"green", 0x008000},    {"grey", 0x808080},    {"lightblue", 0xadd8e6},
    {"lightgray", 0xd3d3d3}, {"lime", 0x00ff00},     {"magenta", 0xff00ff}, {"maroon", 0x800000},
    {"navy", 0x000080},      {"olive", 0x808000},    {"orange", 0xffa500},  {"pink", 0xffc0cb},
    {"purple", 0x800080},    {"red", 0xff0000},      {"silver", 0xc0c0c0},  {"teal", 0x008080},
    {"white", 0xffffff},     {"yellow", 0xffff00},
};

using Channels = std::array<std::uint8_t, 4>;

Color FromChannels(const Channels& c) { return {c[0], c[1], c[2], c[3]}; }

std::optional<Color> ParseHex(std::string_view digits) {
  const std::size_t length = digits.size();
  if (length != 3 && length != 4 && length != 6 && length != 8) return std::nullopt;

  const std::size_t step = length <= 4 ? 1 : 2;
  Channels channels{0, 0, 0, 255};
  for (std::size_t i = 0; i * step < length; ++i) {
    const char* first = digits.data() + i * step;
    // The whole channel has to be read: "1g" stops after the 1 and is refused.
    if (std::from_chars(first, first + step, channels[i], 16).ptr != first + step) {
      return std::nullopt;
    }
    // A single digit counts as itself twice: 0xa becomes 0xaa, and 0xf becomes 0xff.
    if (step == 1) channels[i] *= 0x11;
  }
  return FromChannels(channels);
}

/// Three or four numbers or percentages; `opaque` is what stands for full alpha.
std::optional<Color> ParseNumbers(std::string_view list, double opaque) {
  const auto words = text::Words(list, " ,/\t");
  if (words.size() != 3 && words.size() != 4) return std::nullopt;

  Channels channels{0, 0, 0, 255};
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    // Only the fourth number is measured against `opaque`; a percent sign replaces either scale
    // with 100.
    double full = i == 3 ? opaque : 255;
    if (word.ends_with('%')) {
      word.remove_suffix(1);
      full = 100;
    }
    const auto number = text::ParseNumber(word);
    if (!number) return std::nullopt;
    // "50%" gives 0.5, then 127.5, and rounds to 128. A plain 300 is clamped to 255.
    channels[i] =
        static_cast<std::uint8_t>(std::lround(std::clamp(*number / full, 0.0, 1.0) * 255));
  }
  return FromChannels(channels);
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view written) {
  written = text::Trim(written);
  if (written.starts_with('#')) return ParseHex(written.substr(1));

  const std::string lower = text::ToLower(written);
  if ((lower.starts_with("rgb(") || lower.starts_with("rgba(")) && lower.ends_with(')')) {
    // Positions found in `lower` are used on `written`, so lowering must keep the length. In
    // "rgb(1, 2, 3)", 12 long, `first` is 4 and the 7 characters "1, 2, 3" are taken.
    const std::size_t first = lower.find('(') + 1;
    return ParseNumbers(written.substr(first, written.size() - first - 1), 1);
  }
  // Not in the table, whose colours all come out opaque.
  if (lower == "transparent") return kTransparent;
  for (const auto& [name, rgb] : kNames) {
    if (lower == name) return Rgb(rgb);
  }
  return ParseNumbers(written, 255);
}

// The alpha is always written: black gives "#000000ff", which Parse reads back as the same colour.
std::string Color::ToString() const { return fmt::format("#{:02x}{:02x}{:02x}{:02x}", r, g, b, a); }

std::ostream& operator<<(std::ostream& stream, Color color) { return stream << color.ToString(); }

}  // namespace tovimar::gui
