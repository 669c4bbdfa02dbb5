#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/gui/Color.h"

namespace tovimar::gui {

/// 0xAARRGGBB with premultiplied alpha; an opaque colour is 0xff000000 | 0xRRGGBB.
using Pixel = std::uint32_t;

constexpr Pixel ToPixel(Color color) {
  const auto times = [&](Pixel channel) { return (channel * color.a + 127) / 255; };
  return Pixel{color.a} << 24 | times(color.r) << 16 | times(color.g) << 8 | times(color.b);
}
Color ToColor(Pixel pixel);

enum class ImageFormat { Png, Jpeg };

/// Pixels in rows from the top, without padding. A plain value that any thread may use.
class Image {
 public:
  /// Decoding refuses a picture with a longer side.
  static constexpr int kMaxSide = 8192;

  Image() = default;
  /// A negative side counts as 0.
  Image(int width, int height, Color fill = kTransparent);

  /// PNG or JPEG, told by the content.
  static Result<Image> Decode(std::string_view bytes);
  static Result<Image> Load(const std::filesystem::path& path);
  Result<std::string> Encode(ImageFormat format) const;
  /// As JPEG when the name ends in ".jpg" or ".jpeg", else as PNG. Makes the folders.
  Result<> Save(const std::filesystem::path& path) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return pixels_.empty(); }

  std::span<Pixel> Pixels() { return pixels_; }
  std::span<const Pixel> Pixels() const { return pixels_; }
  std::span<Pixel> Row(int y) { return Pixels().subspan(Offset(0, y), width_); }
  std::span<const Pixel> Row(int y) const { return Pixels().subspan(Offset(0, y), width_); }

  /// Outside the image, reading gives transparent and writing does nothing.
  Color At(int x, int y) const;
  void Set(int x, int y, Color color);
  void Fill(Color color);

  /// The part of the given rectangle that lies within the image.
  Image Cropped(int x, int y, int width, int height) const;
  Image Resized(int width, int height) const;

  bool operator==(const Image&) const = default;

 private:
  bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::size_t Offset(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace tovimar::gui
