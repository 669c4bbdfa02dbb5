/*
 * Breaks a string into runs, one for each drawn line, and paints them. OnUpdateLayout picks the
 * widths, rebuilds the runs only when their Shaping has changed, then aligns them and reports the
 * node's size; OnRender draws what the last layout left in texts_. The raw string stays in value_,
 * and layout and labels work on the form that FormatText returns, so a change to that function
 * affects wrapping as well as display.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"

#include <algorithm>
#include <cctype>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "engine/core/Text.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

// The least width kept free for the dots.
constexpr double kEllipsisRoom = 16;

const BaseStyle& TextBaseStyle() {
  static const BaseStyle style{.NormalStyle = StyleRecord::ParseString("display: inline")};
  return style;
}

// The cast is needed because isgraph is undefined for negative values, which bytes above 127 have
// where char is signed.
bool IsWordCharacter(char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; }

/// What goes on the next line: all of it when not even one character fits. A Latin word is kept
/// whole unless that would leave much of the line empty, since the node is only as wide as its
/// first run.
std::string_view NextRun(std::string_view rest, const gui::Font& font, double wrapWidth) {
  const std::string_view fitting = gui::FitLine(rest, font, wrapWidth);
  // Returning an empty run would keep the loop in LayOutWrapped from ever ending, so text that
  // does not fit at all is handed over whole.
  if (fitting.empty() || fitting.size() == rest.size()) return rest;
  // The character after the cut is no part of a word, so the line can end here without splitting
  // one.
  if (!IsWordCharacter(rest[fitting.size()])) return fitting;

  std::size_t wordStart = fitting.size();
  while (wordStart > 0 && IsWordCharacter(fitting[wordStart - 1])) --wordStart;
  // The line may give up at most a third of its bytes to keep a word whole. If 12 fit and the cut
  // word starts at 8, then 24 >= 24 and the line ends before the word; if it starts at 7, then 21
  // < 24 and the word is split. A word that starts at 0 is always split, so the run is never
  // empty.
  return wordStart * 3 >= fitting.size() * 2 ? fitting.substr(0, wordStart) : fitting;
}

double Indent(TextAlign align, double spareWidth) {
  // Text wider than its line starts at the left edge whatever the alignment, rather than at a
  // negative x.
  if (align == TextAlign::Left || spareWidth <= 0) return 0;
  return align == TextAlign::Right ? spareWidth : spareWidth / 2;
}

}  // namespace

Text::Text() : Element("Text", &TextBaseStyle()) {}

Element* Text::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  value_ = GetInnerText();
  return this;
}

ElementPtr Text::Clone() const {
  const auto clone = std::static_pointer_cast<Text>(ElementClass::Of<Text>()->New());
  clone->InitElement(GetXmlNode(), GetWindow(), GetParentElement());
  // SetText may have replaced the text that the node holds, so the current value is copied instead
  // of being read from the node again.
  clone->value_ = value_;
  return clone;
}

void Text::SetText(std::string value) {
  if (value == value_) return;
  value_ = std::move(value);
  UpdateLayout();
}

std::string Text::FormatText(std::string_view raw) const {
  // Text with none of these characters passes through unchanged; each replacement below depends on
  // at least one of them.
  if (raw.find_first_of("&\t\n\v\f\r") == std::string_view::npos) return std::string(raw);

  std::string shown = text::ReplaceAll(raw, "&nbsp;", " ");
  shown = text::ReplaceAll(shown, "\t", "    ");
  // Pairs are joined before single control characters are replaced, so that a Windows line end
  // becomes one space and not two.
  shown = text::ReplaceAll(shown, "\r\n", "\n");
  // Only preformatted text keeps its line feeds, and those are where LayOutWrapped starts a new
  // line. The range from '\n' to '\r' also takes in '\v' and '\f'.
  if (GetStyle().GetWhiteSpace() != WhiteSpace::Pre) {
    std::ranges::replace_if(
        shown, [](char c) { return c >= '\n' && c <= '\r'; }, ' ');
  }
  return shown;
}

void Text::OnUpdateLayout() {
  const Element* parent = GetParentElement();
  const Extents own = GetLayout().GetFixedWidthHeight();
  Extent wrapWidth = own.width;
  // Without a width of its own, the node wraps at the parent's fixed content width; if that is
  // absent too, the lines are not wrapped.
  if (!wrapWidth && parent) wrapWidth = parent->GetLayout().GetFixedContentWidthHeight().width;

  Shaping shaping{.text = GetText(), .font = GetFont(), .lineHeight = GetLineHeight()};
  Extent lineWidth = wrapWidth;
  if (parent && parent->GetStyle()->noWrap) {
    const auto& box = parent->GetStyle();
    Extent cutWidth = own.width;
    // A box that hides what overflows it would cut the text anywhere, through a letter too.
    if (!cutWidth && box->ellipsis && box->overflowX == Overflow::Hidden) {
      cutWidth = parent->GetLayout().GetFixedContentWidthHeight().width;
    }
    shaping.single = true;
    shaping.width = cutWidth;
    shaping.ellipsis = box->ellipsis;
    if (cutWidth) lineWidth = cutWidth;
  } else {
    shaping.width = wrapWidth;
  }
  // A long list lays its rows out again and again; a text is broken into lines once per width.
  if (shaping != shaping_) {
    texts_.clear();
    measured_ = shaping.single ? LayOutSingleRun(shaping.text, shaping.width, shaping.ellipsis)
                               : LayOutWrapped(shaping.text, shaping.width);
    shaping_ = std::move(shaping);
  }
  gui::Size measured = measured_;
  // The measured width of a single run is that of the uncut text. Text 180 wide, cut at 100, must
  // not make the node wider than 100. The limit is applied to a copy, so measured_ stays valid for
  // the next layout.
  if (shaping_->single && shaping_->width && !own.width) {
    measured.width = std::min(measured.width, *shaping_->width);
  }
  const Extents size{own.width.value_or(measured.width), own.height.value_or(measured.height)};
  // A flex box places the node itself, so its lines align within the node's own width.
  const bool placedByFlex = parent && (parent->GetStyle()->display == Display::Flex ||
                                       parent->GetStyle()->display == Display::InlineFlex);
  // Alignment is not part of Shaping, so this runs at each layout, also when the runs are kept.
  AlignRuns(placedByFlex ? size.width : lineWidth);
  GetLayout().SetWidthHeight(size);
  if (parent && parent->IsDebugged()) Trace(wrapWidth);
}

std::string Text::Shorten(std::string text, const gui::Font& font, double width, bool ellipsis) {
  if (gui::TextWidth(text, font) <= width) return text;
  // The dots take their own width in the text's font, wider than a small font's in a large one.
  const double room = ellipsis ? std::max(kEllipsisRoom, gui::TextWidth("...", font)) : 0;
  text.resize(gui::FitText(text, font, width - room).size());
  return ellipsis ? text + "..." : text;
}

void Text::AlignRuns(Extent lineWidth) {
  const TextAlign align = GetTextAlign();
  // The x is set afresh rather than shifted, so aligning kept runs again does not make them drift.
  for (Run& run : texts_) run.box.x = lineWidth ? Indent(align, *lineWidth - run.box.width) : 0;
}

gui::Size Text::LayOutSingleRun(std::string text, Extent width, bool ellipsis) {
  const gui::Font font = GetFont();
  const gui::Size size{gui::TextWidth(text, font), GetLineHeight()};
  gui::Size shown = size;
  if (width && size.width > *width) {
    text = Shorten(std::move(text), font, *width, ellipsis);
    shown.width = gui::TextWidth(text, font);
  }
  texts_.push_back({std::move(text), gui::Rect::At({}, shown)});
  // The uncut size is returned on purpose; OnUpdateLayout limits it where the node has no width of
  // its own.
  return size;
}

gui::Size Text::LayOutWrapped(std::string_view text, Extent wrapWidth) {
  const gui::Font font = GetFont();
  const double lineHeight = GetLineHeight();
  // A limit of 0 stands for no wrapping.
  const double limit = wrapWidth.value_or(0);

  gui::Size extent;
  while (!text.empty()) {
    std::string_view rest = text.substr(0, text.find('\n'));
    // The line feed goes too, but the last line has none: for "ab\ncd" 3 characters are removed,
    // then min(3, 2) = 2. Removing more than is left would be undefined.
    text.remove_prefix(std::min(rest.size() + 1, text.size()));

    for (bool isFirstRun = true; !rest.empty(); isFirstRun = false) {
      const std::string_view run = limit > 0 ? NextRun(rest, font, limit) : rest;
      rest.remove_prefix(run.size());
      const double width = gui::TextWidth(run, font);
      texts_.push_back({std::string(run), {0, extent.height, width, lineHeight}});
      extent.height += lineHeight;
      // Later runs of the same source line do not widen the node.
      if (isFirstRun) extent.width = std::max(extent.width, width);
    }
  }
  return extent;
}

void Text::Trace(Extent wrapWidth) const {
  DebugChannel& debug = Use<Channels>().text;
  debug({"wrap", value_, wrapWidth});
  for (const Run& run : texts_) {
    debug({"run", run.text, run.box.x, run.box.y, run.box.width, run.box.height});
  }
  debug({"size", GetWidth(), GetHeight()});
}

void Text::OnRender(gui::Painter& painter) {
  const double fontSize = GetFontSize();
  // A line height of 20 and a font size of 12 give (20 - 12) / 2 - 12 / 6 = 2 pixels above the
  // text.
  const double linePadding = (GetLineHeight() - fontSize) / 2 - fontSize / 6;
  const gui::Point origin = GetLayout().GetPos() + gui::Point{0, linePadding};

  painter.SetFont(GetFont());
  painter.SetPen(GetColor());
  for (const Run& run : texts_) painter.DrawText(origin + run.box.Position(), run.text);
}

std::optional<gui::Control> Text::DescribeControl() const {
  // Text that is blank after trimming describes no control.
  std::string label(text::Trim(GetText()));
  if (label.empty()) return std::nullopt;
  return gui::Control{.label = std::move(label)};
}

}  // namespace tovimar::ruz::ui
