#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tovimar::gui {

/// sRGB with straight (not premultiplied) alpha.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  /// From 0xRRGGBB.
  static constexpr Color Rgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), alpha};
  }

  /// Takes "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)", "rgba(r, g, b, 0.5)", the
  /// common CSS names, and the host's "r g b" and "r g b a" (all four from 0 to 255).
  static std::optional<Color> Parse(std::string_view text);
  /// "#rrggbbaa".
  std::string ToString() const;

  bool operator==(const Color&) const = default;
};

inline constexpr Color kBlack = Color::Rgb(0x000000);
inline constexpr Color kWhite = Color::Rgb(0xffffff);
inline constexpr Color kTransparent = Color::Rgb(0x000000, 0);

std::ostream& operator<<(std::ostream& stream, Color color);

}  // namespace tovimar::gui
