/*
 * Draws shapes, text and images through Cairo straight into the pixels of an Image, which must
 * outlive the painter and keep its size meanwhile. Colour, line width and font are kept in a Pen
 * and reach Cairo only when something is drawn, so Save and Restore move the pen and Cairo's state
 * together. Shapes are added to Cairo's current path, and filling, stroking or clipping uses that
 * path up, so the next shape starts clean. Rectangles are tested against the clip first and then
 * snapped to device pixels.
 */
#include "engine/gui/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <cairo.h>

#include "engine/gui/Textures.h"
#include "engine/gui/Theme.h"
#include "engine/gui/Typeface.h"
#include "engine/runtime/State.h"

namespace tovimar::gui {
namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct Pen {
  Color color = kBlack;
  double width = 1;
  Font font;
};

/// A view of a part of the image, which must be whole pixels within it.
Surface View(const Image& image, const Rect& part) {
  // An image without rows has no first pixel to point at, so an empty part gets a surface of its
  // own.
  if (part.IsEmpty()) {
    return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0), cairo_surface_destroy};
  }
  const Pixel* first = &image.Row(static_cast<int>(part.y))[static_cast<std::size_t>(part.x)];
  // Cairo has no read-only surface; only the painter's own target is ever written through one.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<Pixel*>(first));
  // Pixel has the layout of ARGB32, premultiplied and in native byte order, so nothing is
  // converted. The stride is that of the whole image, which makes each row of the part skip the
  // pixels beside it. The surface borrows the memory and must not outlive the image.
  return {cairo_image_surface_create_for_data(
              bytes, CAIRO_FORMAT_ARGB32, static_cast<int>(part.width),
              static_cast<int>(part.height), image.Width() * static_cast<int>(sizeof(Pixel))),
          cairo_surface_destroy};
}

Rect Whole(const Image& image) {
  return {0, 0, static_cast<double>(image.Width()), static_cast<double>(image.Height())};
}

// Flooring the corner and the extents separately cannot push the right or bottom edge outwards, so
// a part within the image stays within it.
Rect Floored(const Rect& r) {
  return {std::floor(r.x), std::floor(r.y), std::floor(r.width), std::floor(r.height)};
}

// Works on straight colours. White changes nothing, as (x * 255 + 127) / 255 is x again.
Color Multiply(Color a, Color b) {
  const auto times = [](int x, int y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
  return {times(a.r, b.r), times(a.g, b.g), times(a.b, b.b), times(a.a, b.a)};
}

// Makes a copy of the part alone, so the given image, which may be shared, keeps its colours.
// Pixels are taken out of premultiplied form for the product and put back after it.
Image Tinted(const Image& image, const Rect& part, Color tint) {
  Image tinted = image.Cropped(static_cast<int>(part.x), static_cast<int>(part.y),
                               static_cast<int>(part.width), static_cast<int>(part.height));
  for (Pixel& pixel : tinted.Pixels()) pixel = ToPixel(Multiply(ToColor(pixel), tint));
  return tinted;
}

/// The four cuts through a span whose ends keep their length, or shrink alike where it is short.
std::array<double, 4> Cuts(double start, double length, double near, double far) {
  // A length of 10 with ends of 8 and 12 shrinks by 0.5 to ends of 4 and 6, and the middle is left
  // empty. Flooring the ends keeps cuts through whole source pixels whole, as View needs.
  const double shrink = near + far > length ? length / (near + far) : 1;
  return {start, start + std::floor(near * shrink), start + length - std::floor(far * shrink),
          start + length};
}

}  // namespace

// Holds the Cairo objects and the pens, and offers the path and fill steps that the public methods
// are made of.
struct Painter::Context {
  explicit Context(Image& target)
      : surface(View(target, Whole(target))), cairo(cairo_create(surface.get())) {}
  ~Context() { cairo_destroy(cairo); }

  void UseColor(Color color) {
    cairo_set_source_rgba(cairo, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                          color.a / 255.0);
  }

  /// On whole device pixels, unless the painter is rotated: edges stay sharp, neighbours meet, and
  /// Cairo takes its fast paths.
  Rect Snap(const Rect& rect) const {
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    // With rotation, shear or mirroring the edges do not map to pixel rows in order, so the
    // rectangle is left as it is.
    if (m.xy != 0 || m.yx != 0 || m.xx < 0 || m.yy < 0) return rect;

    // Rounds both edges in device pixels and converts back. At scale 1.5, a span from 1 to 2
    // covers 1.5 to 3 and becomes 2 to 3; its neighbour from 2 starts at 3, so no gap opens. At
    // least one device pixel remains, which keeps thin lines visible but also means that callers
    // must sort out empty rectangles beforehand.
    const auto snap = [](double start, double length, double scale, double shift) {
      const double first = std::floor(start * scale + shift + 0.5);
      const double end = std::floor((start + length) * scale + shift + 0.5);
      return std::pair((first - shift) / scale, std::max(end - first, 1.0) / scale);
    };
    const auto [x, width] = snap(rect.x, rect.width, m.xx, m.x0);
    const auto [y, height] = snap(rect.y, rect.height, m.yy, m.y0);
    return {x, y, width, height};
  }

  void AddRect(const Rect& r) { cairo_rectangle(cairo, r.x, r.y, r.width, r.height); }

  void AddRoundedRect(const Rect& r, double radius) {
    if (r.IsEmpty()) return;
    // Limited to half the shorter side, so that opposite corners cannot overlap. Zero, negative
    // and NaN radii give a plain rectangle.
    radius = std::min({radius, r.width / 2, r.height / 2});
    if (!(radius > 0)) return AddRect(r);
    // Without a new sub-path Cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, r.Right() - radius, r.y + radius, radius, -kQuarterTurn, 0);
    cairo_arc(cairo, r.Right() - radius, r.Bottom() - radius, radius, 0, kQuarterTurn);
    cairo_arc(cairo, r.x + radius, r.Bottom() - radius, radius, kQuarterTurn, 2 * kQuarterTurn);
    cairo_arc(cairo, r.x + radius, r.y + radius, radius, 2 * kQuarterTurn, 3 * kQuarterTurn);
    cairo_close_path(cairo);
  }

  void AddArc(Point center, double radius, double from, double to) {
    // Angles are in radians and negated because y grows downwards: from 0 to pi / 2 runs from the
    // right, counterclockwise on the screen, to the top.
    cairo_arc_negative(cairo, center.x, center.y, radius, -from, -to);
  }

  void Fill() {
    UseColor(pen.color);
    cairo_fill(cairo);
  }

  void Stroke() {
    UseColor(pen.color);
    cairo_set_line_width(cairo, pen.width);
    cairo_stroke(cairo);
  }

  void Stretch(const Image& image, const Rect& source, const Rect& target) {
    if (source.IsEmpty() || target.IsEmpty()) return;
    // Snapping the target here makes the nine slices meet without seams, as neighbours share an
    // edge.
    const Rect to = Snap(target);
    const Surface view = View(image, source);
    cairo_save(cairo);
    cairo_translate(cairo, to.x, to.y);
    cairo_scale(cairo, to.width / source.width, to.height / source.height);
    cairo_set_source_surface(cairo, view.get(), 0, 0);
    // Scaling blends neighbouring pixels; padding repeats the edge ones, where the default would
    // fade the border into transparency. As the view ends at `source`, nothing beside it in the
    // image bleeds in either.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_rectangle(cairo, 0, 0, source.width, source.height);
    cairo_fill(cairo);
    // Also drops the source pattern, so the context keeps no hold on pixels that the image may
    // soon free.
    cairo_restore(cairo);
  }

  // Source and target are cut with the same margins: corners keep their size, edges stretch one
  // way and the centre both. With margins of 4, a source 12 wide and a target 100 wide have
  // columns of 4, 4, 4 and 4, 92, 4. Zero margins leave the outer cells empty, and Stretch skips
  // those.
  void StretchNineSlice(const Image& image, const Rect& source, const Rect& target,
                        const ImageString::Margins& m) {
    const auto fromX = Cuts(source.x, source.width, m.left, m.right);
    const auto fromY = Cuts(source.y, source.height, m.top, m.bottom);
    const auto toX = Cuts(target.x, target.width, m.left, m.right);
    const auto toY = Cuts(target.y, target.height, m.top, m.bottom);
    const auto cell = [](const auto& xs, const auto& ys, int column, int row) {
      return Rect{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
    };
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        Stretch(image, cell(fromX, fromY, column, row), cell(toX, toY, column, row));
      }
    }
  }

  // Declared before `cairo`, which is created from it.
  Surface surface;
  cairo_t* cairo;
  Pen pen;
  std::vector<Pen> savedPens;
};

Painter::Painter(Image& target) : context_(std::make_unique<Context>(target)) {}
Painter::~Painter() = default;

// A Cairo context that has met an error draws nothing ever after, so an unmatched restore and a
// transform without an inverse are kept from it.

void Painter::Save() {
  context_->savedPens.push_back(context_->pen);
  cairo_save(context_->cairo);
}

void Painter::Restore() {
  if (context_->savedPens.empty()) return;
  context_->pen = std::move(context_->savedPens.back());
  context_->savedPens.pop_back();
  cairo_restore(context_->cairo);
}

void Painter::Translate(Point by) {
  // The sum is NaN or infinite when either part is. Such a move would put things nowhere sensible,
  // so everything is clipped away until the matching Restore.
  if (!std::isfinite(by.x + by.y)) return Clip({});
  cairo_translate(context_->cairo, by.x, by.y);
}

void Painter::Rotate(double degrees) {
  // A quarter turn of 90 degrees gives exactly kQuarterTurn. An angle that is not finite is
  // ignored.
  if (std::isfinite(degrees)) cairo_rotate(context_->cairo, degrees / 90 * kQuarterTurn);
}

void Painter::Scale(double x, double y) {
  // The product catches a zero, infinite or NaN factor at once, and also two factors so small that
  // the determinant underflows.
  if (!std::isnormal(x * y)) return Clip({});
  cairo_scale(context_->cairo, x, y);
}

void Painter::Clip(const Rect& rect) {
  // Snap would widen an empty rectangle to a device pixel and leave a sliver open, so it is
  // bypassed. Cairo intersects the new clip with the old one; only Restore widens it again.
  context_->AddRect(rect.IsEmpty() ? Rect{} : context_->Snap(rect));
  cairo_clip(context_->cairo);
}

bool Painter::IsVisible(const Rect& rect) const {
  double left = 0, top = 0, right = 0, bottom = 0;
  // The extents are a bounding box in the current coordinates, so under rotation this may say yes
  // for something that is clipped, but it does not drop anything visible.
  cairo_clip_extents(context_->cairo, &left, &top, &right, &bottom);
  return !rect.IsEmpty() && !rect.Intersection({left, top, right - left, bottom - top}).IsEmpty();
}

void Painter::SetPen(Color color, double width) {
  context_->pen.color = color;
  context_->pen.width = width;
}

void Painter::SetFont(const Font& font) { context_->pen.font = font; }

void Painter::FillRect(const Rect& rect) { FillRoundedRect(rect, 0); }

void Painter::FillRoundedRect(const Rect& rect, double radius) {
  if (context_->pen.color.a == 0 || !IsVisible(rect)) return;
  context_->AddRoundedRect(context_->Snap(rect), radius);
  context_->Fill();
}

void Painter::StrokeRoundedRect(const Rect& rect, double radius) {
  const double width = context_->pen.width;
  if (!(width > 0) || !IsVisible(rect)) return;
  const Rect outer = context_->Snap(rect);
  context_->AddRoundedRect(outer, radius);
  // The outline lies wholly inside `rect`: a 100 x 40 box with a pen of 2 has an inner one of 96 x
  // 36, and the even-odd rule fills just the ring between them. If the pen is too thick for an
  // inner box, none is added and the shape is filled solid.
  context_->AddRoundedRect(outer.Grown(-width), radius - width);
  cairo_set_fill_rule(context_->cairo, CAIRO_FILL_RULE_EVEN_ODD);
  context_->Fill();
  // Winding must be back in place for FillTriangles, where overlapping triangles would otherwise
  // cut holes.
  cairo_set_fill_rule(context_->cairo, CAIRO_FILL_RULE_WINDING);
}

void Painter::DrawLine(Point from, Point to) {
  const double width = context_->pen.width;
  // Level and upright lines go through FillRect to be snapped, which keeps them sharp and at least
  // a device pixel thick. A line whose ends coincide has an empty rectangle and draws nothing.
  if (from.x == to.x) {
    return FillRect({from.x - width / 2, std::min(from.y, to.y), width, std::abs(to.y - from.y)});
  }
  if (from.y == to.y) {
    return FillRect({std::min(from.x, to.x), from.y - width / 2, std::abs(to.x - from.x), width});
  }
  cairo_move_to(context_->cairo, from.x, from.y);
  cairo_line_to(context_->cairo, to.x, to.y);
  context_->Stroke();
}

void Painter::FillSector(Point center, double radius, double fromAngle, double toAngle) {
  // The arc continues from the current point, so starting at the centre gives the first straight
  // side; filling closes the second.
  cairo_move_to(context_->cairo, center.x, center.y);
  context_->AddArc(center, radius, fromAngle, toAngle);
  context_->Fill();
}

void Painter::StrokeArc(Point center, double radius, double fromAngle, double toAngle) {
  context_->AddArc(center, radius, fromAngle, toAngle);
  context_->Stroke();
}

// All triangles go into one path with one fill, so shared edges show no seams and a translucent
// pen does not darken overlaps. One or two corners left over are ignored.
void Painter::FillTriangles(std::span<const Point> corners) {
  for (; corners.size() >= 3; corners = corners.subspan(3)) {
    const Point a = corners[0];
    Point b = corners[1];
    Point c = corners[2];
    // All turn the same way, or two that overlap would cancel out.
    if ((b.x - a.x) * (c.y - a.y) < (b.y - a.y) * (c.x - a.x)) std::swap(b, c);
    cairo_move_to(context_->cairo, a.x, a.y);
    cairo_line_to(context_->cairo, b.x, b.y);
    cairo_line_to(context_->cairo, c.x, c.y);
    cairo_close_path(context_->cairo);
  }
  context_->Fill();
}

void Painter::DrawText(Point position, std::string_view text) {
  const Font& font = context_->pen.font;
  const double size = font.size;
  // A generous bound of four times the font size per byte, so text outside the clip is skipped
  // without being measured. The margin added below allows for glyphs that reach out of the box.
  const Rect reach{position.x, position.y, static_cast<double>(text.size()) * 4 * size,
                   font.LineBoxHeight()};
  if (text.empty() || !IsVisible(reach.Grown(size / 2))) return;

  context_->UseColor(context_->pen.color);
  // The baseline lies one font size below the top, so size 14 at y = 10 gives 24. Snapping a 1 x 1
  // box there puts it on whole device pixels.
  const Point baseline = context_->Snap({position.x, position.y + size, 1, 1}).Position();
  Typeface::Of(font).Draw(context_->cairo, baseline, text);
}

void Painter::DrawCenteredText(const Rect& rect, std::string_view text) {
  const Font& font = context_->pen.font;
  // Text 40 wide in size 15 has a box 20 high, so in a 100 x 30 rectangle at the origin it starts
  // at (30, 5).
  DrawText(rect.Center() - Point{TextWidth(text, font) / 2, font.LineBoxHeight() / 2}, text);
}

void Painter::DrawImage(const Rect& rect, const Image& image) {
  if (IsVisible(rect)) context_->Stretch(image, Whole(image), rect);
}

void Painter::DrawTexture(const Rect& rect, std::string_view imageString) {
  if (imageString.empty()) return FillRect(rect);
  if (!IsVisible(rect)) return;

  // Copied because the fallback below sets the pen to other colours.
  const Color tint = context_->pen.color;
  const auto named = ImageString::Parse(imageString);
  auto image = Use<Textures>().Find(named.path);
  if (!image) {
    const auto saved = Saved();
    SetPen(Multiply(theme::kSurface, tint));
    FillRoundedRect(rect, theme::kCornerRadius);
    SetPen(Multiply(theme::kOutline, tint));
    return StrokeRoundedRect(rect, theme::kCornerRadius);
  }

  // Intersecting before flooring gives whole pixels within the image, which View relies on. A part
  // wholly outside the picture draws nothing.
  Rect source = Floored(named.source.value_or(Whole(*image)).Intersection(Whole(*image)));
  if (source.IsEmpty()) return;
  if (tint != kWhite) {
    image = std::make_shared<const Image>(Tinted(*image, source, tint));
    // The tinted copy holds just the part, so its coordinates start again at 0.
    source = Whole(*image);
  }
  context_->StretchNineSlice(*image, source, rect, named.margins.value_or(ImageString::Margins{}));
}

}  // namespace tovimar::gui
