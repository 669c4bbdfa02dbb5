/*
 * Converts pictures between PNG or JPEG files and premultiplied pixels in memory, and crops and
 * resizes them. Load and Save wrap Decode and Encode with file access. The codecs work with
 * straight alpha, so pixels pass through ToPixel on the way in and ToColor on the way out.
 * Resizing is left to Painter, which draws one image into another.
 */
#include "engine/gui/Image.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/gui/Painter.h"

namespace tovimar::gui {
namespace {

constexpr int kChannels = 4;
constexpr int kJpegQuality = 90;
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

bool IsPngOrJpeg(std::string_view bytes) {
  return bytes.starts_with("\x89PNG") || bytes.starts_with("\xff\xd8\xff");
}

// Called by stb_image_write, possibly many times for one picture; `text` is the string that Encode
// passed as the context.
void Append(void* text, void* bytes, int count) {
  static_cast<std::string*>(text)->append(static_cast<const char*>(bytes), count);
}

}  // namespace

// Divides the alpha back out, rounding to the nearest. Precision is lost on the way: red 200 at
// alpha 128 is stored as 100 and comes back as 199. Alpha 0 leaves no colour to recover and would
// divide by zero; a channel above its alpha is capped at 255 instead of wrapping.
Color ToColor(Pixel pixel) {
  const Pixel alpha = pixel >> 24;
  if (alpha == 0) return kTransparent;
  const auto channel = [&](int shift) {
    const Pixel straight = ((pixel >> shift & 0xff) * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(std::min<Pixel>(straight, 255));
  };
  return {channel(16), channel(8), channel(0), static_cast<std::uint8_t>(alpha)};
}

// `pixels_` is sized from the clamped members, not the parameters, which works because they are
// declared before it.
Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, ToPixel(fill)) {}

Result<Image> Image::Decode(std::string_view bytes) {
  // stb_image reads other formats as well, so the signature is what limits the input to these two;
  // its length parameter is an int.
  if (!IsPngOrJpeg(bytes) || bytes.size() > INT_MAX) return Fail("not a PNG or JPEG picture");

  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  // Only the header is read here, so an oversized picture is refused before memory is taken for
  // its pixels.
  if (!stbi_info_from_memory(data, size, &width, &height, nullptr)) {
    return Fail("the picture is damaged");
  }
  if (width > kMaxSide || height > kMaxSide) {
    return Fail("the picture is too large: {} x {}", width, height);
  }
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(data, size, &width, &height, nullptr, kChannels), stbi_image_free);
  if (!rgba) return Fail("the picture is damaged");

  Image image(width, height);
  const stbi_uc* next = rgba.get();
  for (Pixel& pixel : image.pixels_) {
    pixel = ToPixel({next[0], next[1], next[2], next[3]});
    next += kChannels;
  }
  return image;
}

Result<Image> Image::Load(const std::filesystem::path& path) {
  const auto bytes = fs::ReadFile(path, kMaxFileBytes);
  if (!bytes) return bytes.GetError();
  auto image = Decode(*bytes);
  if (!image) return Fail("{}: {}", path.string(), image.Message());
  return image;
}

Result<std::string> Image::Encode(ImageFormat format) const {
  if (IsEmpty()) return Fail("the picture is empty");

  // The colours are handed to the encoder as raw RGBA bytes, so Color must have no padding.
  static_assert(sizeof(Color) == kChannels);
  std::vector<Color> rgba(pixels_.size());
  std::ranges::transform(pixels_, rgba.begin(), ToColor);

  std::string bytes;
  const int written =
      format == ImageFormat::Png
          ? stbi_write_png_to_func(Append, &bytes, width_, height_, kChannels, rgba.data(), 0)
          : stbi_write_jpg_to_func(Append, &bytes, width_, height_, kChannels, rgba.data(),
                                   kJpegQuality);
  if (!written) return Fail("the picture could not be encoded");
  return bytes;
}

Result<> Image::Save(const std::filesystem::path& path) const {
  const std::string extension = text::ToLower(path.extension().string());
  const bool jpeg = extension == ".jpg" || extension == ".jpeg";
  // Encoding comes first, so a failure here leaves an existing file untouched.
  const auto bytes = Encode(jpeg ? ImageFormat::Jpeg : ImageFormat::Png);
  if (!bytes) return bytes.GetError();
  return fs::WriteFile(path, *bytes);
}

Color Image::At(int x, int y) const {
  return Holds(x, y) ? ToColor(pixels_[Offset(x, y)]) : kTransparent;
}

void Image::Set(int x, int y, Color color) {
  if (Holds(x, y)) pixels_[Offset(x, y)] = ToPixel(color);
}

void Image::Fill(Color color) { std::ranges::fill(pixels_, ToPixel(color)); }

Image Image::Cropped(int x, int y, int width, int height) const {
  // Both edges are clamped, in 64 bits so that the sums cannot overflow. In an image 10 wide, x =
  // -3 with width 5 runs from 0 to 2 and gives 2 columns. A negative width ends up as 0 in the
  // constructor.
  const auto within = [](std::int64_t at, int side) {
    return static_cast<int>(std::clamp<std::int64_t>(at, 0, side));
  };
  const int left = within(x, width_);
  const int top = within(y, height_);
  Image part(within(std::int64_t{x} + width, width_) - left,
             within(std::int64_t{y} + height, height_) - top);
  for (int row = 0; row < part.height_; ++row) {
    std::ranges::copy(Row(top + row).subspan(left, part.width_), part.Row(row).begin());
  }
  return part;
}

Image Image::Resized(int width, int height) const {
  Image resized(width, height);
  // The painter writes straight into the pixels of `resized` and is gone by the end of the
  // statement, before the image is returned.
  Painter(resized).DrawImage({0, 0, static_cast<double>(width), static_cast<double>(height)},
                             *this);
  return resized;
}

}  // namespace tovimar::gui
