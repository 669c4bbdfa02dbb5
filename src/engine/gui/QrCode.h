#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/gui/Image.h"

namespace tovimar::gui {

/// The square of modules of a QR code, without the light margin that a reader needs around it.
class QrCode {
 public:
  /// Fails for an empty text and for one that is too long.
  static Result<QrCode> Encode(std::string_view text);

  /// Modules along one side.
  int Side() const { return side_; }
  bool IsDark(int column, int row) const { return dark_.at(row * side_ + column); }
  /// Black on white, `module` pixels to a module, with the four-module margin that readers need.
  Image ToImage(int module = 6) const;

 private:
  int side_ = 0;
  std::vector<bool> dark_;
};

}  // namespace tovimar::gui
