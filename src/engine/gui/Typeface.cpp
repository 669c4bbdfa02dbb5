/*
 * Measures and draws single lines of text with Pango and Cairo, keeping a record of each character
 * met so that simple text needs no new layout. Typeface::Of finds or builds one typeface for each
 * size, weight and family. Find shapes a character on first use; Draw places the recorded glyphs
 * itself, or hands the whole line to Pango when some character needs shaping. Measuring and shaped
 * drawing share one layout, whose text each use overwrites.
 */
#include "engine/gui/Typeface.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>

#include "engine/data/Utf8.h"
#include "engine/runtime/State.h"

namespace tovimar::gui {
namespace {

/// Covers Latin and Chinese alike, so that mixed text has one look on every machine.
constexpr std::string_view kSystemFamilies = "WenQuanYi Micro Hei,sans-serif";

// Gives up one GObject reference, so an Owned must be built from a reference that it may keep.
struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref>;

/// Whether the character's form or place depends on its neighbours.
bool NeedsNeighbours(char32_t character) {
  if (g_unichar_ismark(character) || g_unichar_type(character) == G_UNICODE_FORMAT) return true;
  switch (g_unichar_get_script(character)) {
    case G_UNICODE_SCRIPT_COMMON:
    case G_UNICODE_SCRIPT_LATIN:
    case G_UNICODE_SCRIPT_GREEK:
    case G_UNICODE_SCRIPT_CYRILLIC:
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
    case G_UNICODE_SCRIPT_HANGUL:
      return false;
    // A script not listed is taken to depend on neighbours, as Arabic letters do. That costs a
    // layout for each drawing but keeps the forms right.
    default:
      return true;
  }
}

Owned<PangoContext> NewContext(PangoFontMap* fonts) {
  Owned<PangoContext> context(pango_font_map_create_context(fonts));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Rounds metrics to whole device units, in keeping with the whole-pixel advances that Shape
  // records.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  return context;
}

Owned<PangoLayout> NewLayout(PangoContext* context, const Font& font) {
  std::string families(kSystemFamilies);
  // The system families stay behind as fallback: "Serif" becomes "Serif,WenQuanYi Micro
  // Hei,sans-serif".
  if (font.family != "System") families = utf8::Repair(font.family) + "," + families;

  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, families.c_str());
  // An absolute size is in device units, not points, and is counted in steps of 1/1024: size 0 is
  // raised to 1 and passed as 1024.
  pango_font_description_set_absolute_size(
      description, std::clamp(font.size, 1, Typeface::kMaxSize) * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);

  Owned<PangoLayout> layout(pango_layout_new(context));
  pango_layout_set_font_description(layout.get(), description);
  pango_layout_set_single_paragraph_mode(layout.get(), true);
  pango_font_description_free(description);
  return layout;
}

// The line belongs to the layout and is good only until the layout's text is set again.
PangoLayoutLine* SetLine(PangoLayout* layout, const std::string& text) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return pango_layout_get_line_readonly(layout, 0);
}

}  // namespace

struct Typeface::Glyph {
  double advance = 0;
  /// Null for a character that shows nothing.
  Owned<PangoFont> font;
  // Has a meaning only while `font` is set.
  unsigned long index = 0;
  /// It cannot be drawn from this record alone.
  bool needsShaping = false;
};

struct Typeface::Data {
  Owned<PangoLayout> layout;
  std::unordered_map<char32_t, Glyph> glyphs;
  // Draw's buffer, kept here so that its memory is reused from call to call.
  std::vector<cairo_glyph_t> run;
};

class Typeface::Library {
 public:
  Typeface& Find(const Font& font) {
    // A tuple of references, which std::less<> compares with the stored keys, so that finding a
    // known font copies no family name.
    const auto key = std::tie(font.size, font.bold, font.family);
    auto found = typefaces_.find(key);
    if (found == typefaces_.end()) {
      auto data = std::make_unique<Data>(Data{.layout = NewLayout(context_.get(), font)});
      found = typefaces_.emplace(key, new Typeface(std::move(data))).first;
    }
    return *found->second;
  }

 private:
  // The order matters: the context is made from the font map, and the typefaces, declared last,
  // are destroyed first.
  Owned<PangoFontMap> fonts_{pango_cairo_font_map_new()};
  Owned<PangoContext> context_ = NewContext(fonts_.get());
  std::map<std::tuple<int, bool, std::string>, std::unique_ptr<Typeface>, std::less<>> typefaces_;
};

Typeface& Typeface::Of(const Font& font) { return Use<Library>().Find(font); }

Typeface::Typeface(std::unique_ptr<Data> data) : data_(std::move(data)) {}
Typeface::~Typeface() = default;

double Typeface::Advance(char32_t character) { return Find(character).advance; }

const Typeface::Glyph& Typeface::Find(char32_t character) {
  auto found = data_->glyphs.find(character);
  if (found == data_->glyphs.end())
    found = data_->glyphs.emplace(character, Shape(character)).first;
  return found->second;
}

Typeface::Glyph Typeface::Shape(char32_t character) {
  // A tab has a fixed width and does not move to a stop: with spaces 5 wide it is 20 wide.
  if (character == '\t') return {.advance = 4 * Advance(' ')};
  if (g_unichar_iscntrl(character)) return {};
  // Joiners and the like have no width of their own but can change their neighbours, so text with
  // one goes to Pango.
  if (g_unichar_iszerowidth(character)) return {.needsShaping = true};

  PangoLayoutLine* line = SetLine(data_->layout.get(), utf8::Encode(character));
  PangoRectangle extent;
  pango_layout_line_get_pixel_extents(line, nullptr, &extent);
  // Shaping is assumed until the character proves to be a single glyph from a single font; each
  // early return below leaves it so.
  Glyph glyph{.advance = static_cast<double>(extent.width), .needsShaping = true};
  if (NeedsNeighbours(character) || !line->runs || line->runs->next) return glyph;

  const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
  if (run->glyphs->num_glyphs != 1 || !run->item->analysis.font) return glyph;
  const PangoGlyph index = run->glyphs->glyphs[0].glyph;
  // Pango draws a box with the code for a character that no font has, which a plain glyph index
  // cannot express.
  if (index & PANGO_GLYPH_UNKNOWN_FLAG) return glyph;

  glyph.needsShaping = false;
  // An empty glyph, such as a space may have, keeps its advance but gets no font, so Draw only
  // moves on.
  if (index != PANGO_GLYPH_EMPTY) {
    glyph.index = index;
    // The layout may drop the font when its text changes, so the record takes a reference of its
    // own.
    glyph.font.reset(static_cast<PangoFont*>(g_object_ref(run->item->analysis.font)));
  }
  return glyph;
}

void Typeface::Draw(cairo_t* context, Point origin, std::string_view text) {
  // Looks at the whole text before anything is drawn, since one such character changes the route
  // for the entire line.
  for (std::size_t at = 0; at < text.size();) {
    if (Find(utf8::Next(text, at)).needsShaping) return DrawShaped(context, origin, text);
  }

  auto& run = data_->run;
  PangoFont* runFont = nullptr;
  const auto flush = [&] {
    if (run.empty()) return;
    cairo_set_scaled_font(context, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(runFont)));
    cairo_show_glyphs(context, run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    const Glyph& glyph = Find(utf8::Next(text, at));
    if (glyph.font) {
      // A run has one font, and flush reads runFont, so it must come before the change. For the
      // first glyph runFont is null, but the run is empty and flush returns at once.
      if (glyph.font.get() != runFont) flush();
      runFont = glyph.font.get();
      run.push_back({glyph.index, origin.x, origin.y});
    }
    origin.x += glyph.advance;
  }
  flush();
}

void Typeface::DrawShaped(cairo_t* context, Point origin, std::string_view text) {
  cairo_move_to(context, origin.x, origin.y);
  // Pango expects valid UTF-8, so broken bytes are repaired first.
  pango_cairo_show_layout_line(context, SetLine(data_->layout.get(), utf8::Repair(text)));
  // Drops the current point set above, so that a path begun later does not connect to it.
  cairo_new_path(context);
}

}  // namespace tovimar::gui

// GCC says that AddressSanitizer is on by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TOVIMAR_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIMAR_ADDRESS_SANITIZER
#endif
#endif

#ifdef TOVIMAR_ADDRESS_SANITIZER
// Fontconfig loses a few hundred bytes while it reads its configuration, and so does D-Bus when SDL
// unloads it. These stand here so that they are linked into exactly the programs that draw. The
// CAD kernel's library keeps caches for the process; the shape builder names it too, since a
// program has one list and it may link either.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libTK\n";
}
// Keeps the leak checker from listing the suppressions it matched when the program ends.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
