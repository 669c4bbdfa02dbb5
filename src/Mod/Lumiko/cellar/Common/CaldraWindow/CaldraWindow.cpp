/*
 * Turns a window's attributes into a FrameDrawing for one of three styles: the frame picture,
 * title, close button, divider and content margins. CustomStyle picks the style from the mode's
 * text and stores the result on the canvas. The create functions all go through Draw, which
 * settles width, height and title height first, since the other parts are placed by them. No state
 * is kept between calls.
 */
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow.h"

#include "engine/gui/Font.h"

namespace tovimar::lumiko::kx_caldra_window {
namespace {

using host::FrameDrawing;

constexpr char kCenterFrame[] =
    "lumiko/image/textures/modal/setting_v2_32bits.png;383 226 158 116: 53 82 44 30";
constexpr char kThinFrame[] = "lumiko/image/textures/modal/common_32bits.png#11 1105 980 380";
constexpr char kThinBag[] = "lumiko/image/textures/modal/bag_box_32bits.png#74 75 1444 640";
constexpr char kThinBox[] = "lumiko/image/textures/modal/bag_box_32bits.png#66 2735 854 854";
constexpr char kClose[] = "lumiko/image/textures/modal/common_32bits.png#27 906 64 64";
constexpr char kDivider[] = "lumiko/image/textures/modal/bag_box_32bits.png#74 1767 962 2";
constexpr char kModalFrame[] = "lumiko/image/textures/common_32bits.png#99 275 1158 588";
constexpr char kModalClose[] = "lumiko/image/textures/common_32bits.png#110 73 68 78";
constexpr char kModalTitle[] = "lumiko/image/textures/common_32bits.png#1265 363 434 115";

constexpr char kTitleName[] = "window_title_text";
constexpr char kCloseName[] = "close_btn";
constexpr char kDividerName[] = "mc_panel_line";
constexpr char kInactiveClose[] = "#ffffffff";

constexpr double kTitleHeight = 45;
constexpr double kModalTitleHeight = 43.5;
constexpr double kCloseSide = 26.4;
constexpr double kModalCloseSide = 37;
constexpr double kModalWidth = 579;
constexpr double kModalHeight = 294;
constexpr double kModalTitleWidth = 400;
/// From this title height on, a larger area over the title's end takes the close button's press.
constexpr double kLargeTitle = 32;

enum class Style { Center, Thin, Modal };

std::optional<double> Number(const Record& attr, std::string_view name) {
  return attr[name].ToNumber();
}

// A literal title_text wins over title. A title goes through the caller's evaluate function when
// there is one and is read as plain text otherwise; with neither attribute the title is empty.
std::string TitleOf(const FrameArgs& args) {
  if (const auto text = args.attr["title_text"].ToText()) return *text;
  const Value& bound = args.attr["title"];
  if (bound.IsNil()) return {};
  return args.evaluate ? args.evaluate(bound) : bound.TextOr();
}

// Negative when the text is wider than the space, so that it hangs over evenly: 400 in a width of
// 360 gives -20.
double CenteredText(double width, const std::string& text, const std::string& font) {
  return (width - gui::TextWidth(text, gui::Font::Parse(font))) / 2;
}

// Goes by the right and bottom edges, not by the width and height attributes. A right edge of 866
// with a bottom of 384 takes the bag picture, a right edge of exactly 512 the box, and the rest
// the common frame.
std::string ThinImage(const FrameArgs& args) {
  if (args.right > 800 && args.bottom < 400) return kThinBag;
  if (args.right == 512) return kThinBox;
  return kThinFrame;
}

FrameDrawing Draw(Style style, const FrameArgs& args) {
  const Record& attr = args.attr;
  const bool modal = style == Style::Modal;
  // An attribute comes first. Without one a modal window has its fixed size, and the other styles
  // span the given edges: left 10 and right 510 make 500.
  const double w = Number(attr, "width").value_or(modal ? kModalWidth : args.right - args.left);
  const double h = Number(attr, "height").value_or(modal ? kModalHeight : args.bottom - args.top);
  const double t = Number(attr, "title_height").value_or(modal ? kModalTitleHeight : kTitleHeight);
  const std::string text = TitleOf(args);

  FrameDrawing drawing{.onclose = attr["onclose"].TextOr()};
  drawing.frame.rect = {args.left, args.top, w, h};
  switch (style) {
    case Style::Center:
      drawing.frame.image = kCenterFrame;
      drawing.title = {{{0, 0, w, t}, "", kTitleName}, text, "System;33.6;bold", "#262014", {}};
      // Set after the title as a whole, because the offset is measured with the font just stored
      // there. At the default title height of 45 the vertical offset is (45 - 48) / 2 = -1.5.
      drawing.title.textOffset = {CenteredText(w, text, drawing.title.font), (t - 48) / 2};
      break;
    case Style::Thin: {
      drawing.frame.image = ThinImage(args);
      // The default height of 45 counts as large and puts the text at (28, 3.5); a height of 30
      // takes the small font at (18, 3).
      const bool large = t >= kLargeTitle;
      drawing.title = {{{0, 0, w, t}, "", kTitleName},
                       text,
                       large ? "System;25.2;bold" : "System;14;bold",
                       "#262014",
                       large ? gui::Point{28, (t - 38) / 2} : gui::Point{18, (t - 24) / 2}};
      break;
    }
    case Style::Modal:
      drawing.frame.image = attr["background"].TextOr(kModalFrame);
      drawing.title = {{{0, 0, kModalTitleWidth, t}, kModalTitle, kTitleName},
                       text,
                       "Noto Sans S Chinese Regular;27;bold",
                       "#F46D3D",
                       {}};
      drawing.title.textOffset = {CenteredText(w, text, drawing.title.font), (t - 48) / 2};
      break;
  }

  // Without an onclose handler the window gets no close button at all.
  if (!drawing.onclose.empty()) {
    const double s = Number(attr, "close_height").value_or(modal ? kModalCloseSide : kCloseSide);
    // Thin sets the button below the middle of the title: (45 - 26.4) * 0.65 = 12.09 from the top,
    // where centring would give 9.3.
    const double y = style == Style::Thin ? (t - s) * 0.65 : (t - s) / 2;
    // x counts back from the title's right end: a side of 26.4 starts at -39.6 and ends at -13.2,
    // half a side short of the end.
    FrameDrawing::Close close{{{-(s / 2) - s, y, s, s}, modal ? kModalClose : kClose, kCloseName}};
    if (!modal && t >= kLargeTitle) {
      close.takesPress = false;
      close.inactiveColor = kInactiveClose;
      // For a title height of 45 this spans -90 to 0 over the full height, so it covers the whole
      // button, which no longer takes the press itself.
      close.pressArea = gui::Rect{-2 * t, 0, 2 * t, t};
    }
    drawing.close = close;
  }
  const bool line =
      style == Style::Thin || (style == Style::Center && !args.style.Contains("showline"));
  // Lies right below the title, one unit in from either side, hence w - 2.
  if (line) drawing.divider = FrameDrawing::Part{{1, t, w - 2, 1}, kDivider, kDividerName};

  drawing.contentMargins = {5, t, 7, 7};
  // In Thin the background attribute goes behind the content; in Modal the same attribute replaces
  // the frame picture.
  if (style == Style::Thin) drawing.contentImage = attr["background"].TextOr();
  // Given only when the height came from the edges: 400 high with a title of 45 leaves 359.
  if (!modal && !attr.Contains("height")) drawing.availableHeight = h - t + 4;
  return drawing;
}

}  // namespace

FrameDrawing create_center(const FrameArgs& args) { return Draw(Style::Center, args); }
FrameDrawing create_thin_mc(const FrameArgs& args) { return Draw(Style::Thin, args); }
FrameDrawing create_modal(const FrameArgs& args) { return Draw(Style::Modal, args); }

bool CustomStyle(host::FrameCanvas& canvas, const FrameArgs& args, std::string_view mode) {
  if (mode == "center") {
    canvas.drawing = create_center(args);
  } else if (mode == "thin" || mode == "mc") {
    canvas.drawing = create_thin_mc(args);
  } else if (mode == "modal") {
    canvas.drawing = create_modal(args);
  }
  // Returned for an unknown mode as well, which leaves the canvas's drawing as it was.
  return true;
}

}  // namespace tovimar::lumiko::kx_caldra_window
