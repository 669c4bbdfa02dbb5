#pragma once

#include <memory>
#include <string_view>

#include "engine/gui/Font.h"
#include "engine/gui/Geometry.h"

struct _cairo;

namespace tovimar::gui {

/// One font with the glyphs looked up so far; private to this folder. Shaping a text costs tens of
/// microseconds, so each character is shaped once, alone, and lines are put together from those.
class Typeface {
 public:
  static constexpr int kMaxSize = 1024;

  /// Owned by the current state.
  static Typeface& Of(const Font& font);
  ~Typeface();

  double Advance(char32_t character);
  /// With the context's source; `origin` is the start of the baseline.
  void Draw(_cairo* context, Point origin, std::string_view text);

 private:
  struct Glyph;
  struct Data;
  class Library;

  explicit Typeface(std::unique_ptr<Data> data);
  const Glyph& Find(char32_t character);
  Glyph Shape(char32_t character);
  void DrawShaped(_cairo* context, Point origin, std::string_view text);

  std::unique_ptr<Data> data_;
};

}  // namespace tovimar::gui
