#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/core/ScopeExit.h"
#include "engine/gui/Color.h"
#include "engine/gui/Font.h"
#include "engine/gui/Geometry.h"
#include "engine/gui/Image.h"

namespace tovimar::gui {

/// Draws into an image, which must outlive it. Everything is drawn with the pen: its colour fills
/// shapes, writes text and tints pictures; its width is that of lines.
class Painter {
 public:
  explicit Painter(Image& target);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter();

  /// Remembers transform, clip, pen and font until the matching Restore.
  void Save();
  void Restore();
  /// Save now and Restore when the result goes out of scope.
  auto Saved() {
    Save();
    return ScopeExit([this] { Restore(); });
  }

  void Translate(Point by);
  /// Clockwise, about the origin.
  void Rotate(double degrees);
  void Scale(double x, double y);
  /// Narrows the clip.
  void Clip(const Rect& rect);
  /// False when nothing drawn in `rect` could show, so that the caller can skip it.
  bool IsVisible(const Rect& rect) const;

  void SetPen(Color color, double width = 1);
  void SetFont(const Font& font);

  void FillRect(const Rect& rect);
  void FillRoundedRect(const Rect& rect, double radius);
  /// A frame as wide as the pen, inside `rect`; the radius may be 0.
  void StrokeRoundedRect(const Rect& rect, double radius);
  void DrawLine(Point from, Point to);
  /// Angles are radians, counter-clockwise on the screen from the direction of x.
  void FillSector(Point center, double radius, double fromAngle, double toAngle);
  void StrokeArc(Point center, double radius, double fromAngle, double toAngle);
  /// Three corners for each triangle; neighbours join without a seam.
  void FillTriangles(std::span<const Point> corners);

  /// One line, with the left top of its line box (Font::LineBoxHeight) at `position`.
  void DrawText(Point position, std::string_view text);
  /// One line in the middle of `rect`.
  void DrawCenteredText(const Rect& rect, std::string_view text);

  /// Stretched over `rect`, whatever the pen.
  void DrawImage(const Rect& rect, const Image& image);
  /// The picture that an ImageString names, tinted by the pen (white leaves it as it is). A missing
  /// picture draws as a shape in the theme's colours; an empty name fills with the pen.
  void DrawTexture(const Rect& rect, std::string_view imageString);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace tovimar::gui
