/*
 * Has libqrencode turn bytes into modules, kept row by row as dark flags, which ToImage enlarges
 * into pixels.
 */
#include "engine/gui/QrCode.h"

#include <memory>

#include <qrencode.h>

namespace tovimar::gui {
namespace {

constexpr std::size_t kLargestCapacity = 2953;

}  // namespace

Result<QrCode> QrCode::Encode(std::string_view text) {
  if (text.empty()) return Fail("there is nothing to put in the QR code");

  std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(nullptr, QRcode_free);
  // The bound keeps the cast to int lossless. A longer text leaves the pointer null, as a refusal
  // by the library does, and both fail below.
  if (text.size() <= kLargestCapacity) {
    encoded.reset(QRcode_encodeData(static_cast<int>(text.size()),
                                    reinterpret_cast<const unsigned char*>(text.data()),
                                    /*version=*/0, QR_ECLEVEL_M));
  }
  if (!encoded) return Fail("{} bytes are too many for a QR code", text.size());

  QrCode code;
  code.side_ = encoded->width;
  // Only the lowest bit of a module's byte tells dark from light.
  for (int i = 0; i < code.side_ * code.side_; ++i) code.dark_.push_back(encoded->data[i] & 1);
  return code;
}

Image QrCode::ToImage(int module) const {
  // For 21 modules of 6 pixels the margin is 24 and the image 126 + 48 = 174 pixels wide.
  const int margin = 4 * module;
  const int side = side_ * module;
  Image image(side + 2 * margin, side + 2 * margin, kWhite);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (IsDark(x / module, y / module)) image.Set(margin + x, margin + y, kBlack);
    }
  }
  return image;
}

}  // namespace tovimar::gui
