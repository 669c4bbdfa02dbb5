// Writes the atlas data file and its textures from the catalogue:
//   lumiko-atlas SPRITES ASSETS
// Every sprite is painted as a rounded shape in the colour of its kind, with a glyph or a short
// label where there is room, so that a page that shows it never shows a hole.
#include <algorithm>
#include <array>
#include <cctype>
#include <exception>

#include <fmt/core.h>

#include "Mod/Lumiko/Atlas/generator/Layout.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/gui/Image.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::lumiko::atlas::generator {
namespace {

constexpr std::string_view kDataFile = "Mod/Lumiko/atlas/atlas.json";

/// Words that say what a sprite is rather than what it shows: a knob ("wheel") or the middle of a
/// pad is a plain shape.
constexpr std::array<std::string_view, 16> kPlainWords{
    "btn",   "bth",    "btht", "icon", "comm",   "common", "main",  "png",
    "32bit", "32bits", "bot",  "mat",  "lumiko", "home",   "wheel", "middle"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kGlyphs{{
    {"x", "✕"},    {"close", "✕"},   {"cancel", "✕"}, {"n", "✕"},      {"y", "✓"},
    {"yes", "✓"},  {"confirm", "✓"}, {"ok", "✓"},     {"left", "◀"},   {"right", "▶"},
    {"up", "▲"},   {"down", "▼"},    {"back", "◀"},   {"return", "◀"}, {"add", "+"},
    {"plus", "+"}, {"del", "−"},     {"tip", "!"},    {"tips", "?"},   {"mail", "✉"},
}};

/// "bot", "bot2", "squarebtn": the backing of something that the page labels itself.
bool IsBacking(std::string_view word) {
  if (word == "squarebtn") return true;
  if (!word.starts_with("bot")) return false;
  word.remove_prefix(3);
  return std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

/// The catalogue's label, else a glyph or the last telling word of the name, for buttons and
/// icons. Backings and panels say nothing.
std::string LabelOf(const Placed& sprite) {
  if (sprite.label) return *sprite.label;
  if (sprite.kind == Kind::Panel) return {};
  std::string_view stem = sprite.name;
  stem = stem.substr(0, stem.rfind('.'));
  std::vector<std::string> words;
  for (std::string word : text::Words(stem, "_- ")) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (IsBacking(word)) return {};
    const bool plain = std::find(kPlainWords.begin(), kPlainWords.end(), word) != kPlainWords.end();
    if (!plain) words.push_back(word);
  }
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    for (const auto& [name, glyph] : kGlyphs) {
      if (*word == name) return std::string(glyph);
    }
  }
  if (sprite.kind == Kind::Close) return "✕";
  // A chord: "ctrl_c" reads "ctrl c", so that Ctrl C, Ctrl V and Ctrl D stay apart.
  if (words.size() > 1 && words.back().size() == 1 && words[words.size() - 2] == "ctrl") {
    return "ctrl " + words.back();
  }
  // The last word of two letters or more, else the last number: "btn_green_02" reads "green",
  // "icon_3_p" reads "3".
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (word->size() > 1 && !text::ParseNumber(*word)) return word->substr(0, 10);
  }
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (text::ParseNumber(*word)) return *word;
  }
  return words.empty() ? std::string() : words.back();
}

void Paint(gui::Painter& painter, const Placed& sprite) {
  const KindStyle& look = StyleOf(sprite.kind);
  const gui::Rect box{static_cast<double>(sprite.box.left), static_cast<double>(sprite.box.top),
                      static_cast<double>(sprite.box.width),
                      static_cast<double>(sprite.box.height)};
  const double shortest = std::min(box.width, box.height);
  // At most 12, so that a nine-slice border of 13 keeps the whole corner.
  const double radius = std::min(12.0, shortest / 4);
  const double edge = std::clamp(shortest / 16, 1.0, 4.0);
  painter.SetPen(gui::Color::Rgb(look.edge));
  painter.FillRoundedRect(box, radius);
  painter.SetPen(gui::Color::Rgb(look.fill));
  painter.FillRoundedRect(box.Grown(-edge), std::max(0.0, radius - edge));

  const std::string label = LabelOf(sprite);
  if (label.empty() || shortest < 12) return;
  gui::Font font{.size = static_cast<int>(std::min(box.height * 0.45, 36.0)), .bold = true};
  const double fits = (box.width - 2 * edge - 4) / std::max(1.0, gui::TextWidth(label, font));
  if (fits < 1) font.size = static_cast<int>(font.size * fits);
  if (font.size < 8) return;
  painter.SetFont(font);
  painter.SetPen(gui::Color::Rgb(look.text));
  painter.DrawCenteredText(box, label);
}

std::string DataFile(const std::vector<Layout>& layouts) {
  std::string out = "{\"areas\": [\n";
  for (std::size_t a = 0; a < layouts.size(); ++a) {
    const Layout& layout = layouts[a];
    List textures;
    for (const Sheet& sheet : layout.sheets) textures.emplace_back(sheet.texture);
    out += fmt::format("{{\"name\": {}, \"variant\": {}, \"textures\": {}, \"sprites\": [\n",
                       json::Encode(layout.name), json::Encode(layout.variant),
                       json::Encode(textures));
    for (std::size_t s = 0; s < layout.sprites.size(); ++s) {
      const Placed& sprite = layout.sprites[s];
      out += fmt::format("  [{}, {}, {}, {}, {}, {}]{}\n", json::Encode(sprite.name), sprite.sheet,
                         sprite.box.left, sprite.box.top, sprite.box.width, sprite.box.height,
                         s + 1 < layout.sprites.size() ? "," : "");
    }
    out += a + 1 < layouts.size() ? "]},\n" : "]}\n";
  }
  return out + "]}\n";
}

Result<> Generate(const fs::Path& catalogue, const fs::Path& assets) {
  const auto text = fs::ReadFile(catalogue);
  if (!text) return text.GetError();
  const auto listings = ReadCatalogue(*text);
  if (!listings) return listings.GetError();
  const auto layouts = Arrange(*listings);
  if (!layouts) return layouts.GetError();

  for (const Layout& layout : *layouts) {
    for (std::size_t s = 0; s < layout.sheets.size(); ++s) {
      const Sheet& sheet = layout.sheets[s];
      gui::Image image(sheet.width, sheet.height);
      {
        gui::Painter painter(image);
        for (const Placed& sprite : layout.sprites) {
          if (sprite.sheet == static_cast<int>(s)) Paint(painter, sprite);
        }
      }
      const auto png = image.Encode(gui::ImageFormat::Png);
      if (!png) return png.GetError();
      if (auto saved = fs::WriteFile(assets / sheet.texture, *png, {.durable = false}); !saved) {
        return saved;
      }
    }
  }
  return fs::WriteFile(assets / kDataFile, DataFile(*layouts));
}

}  // namespace
}  // namespace tovimar::lumiko::atlas::generator

int main(int argc, char** argv) {
  using namespace tovimar;
  if (argc != 3) {
    fmt::print(stderr, "usage: lumiko-atlas SPRITES ASSETS\n");
    return 2;
  }
  try {
    Runtime runtime({.dataFolder = std::filesystem::current_path()});
    const State::Scope scope(runtime.Main());
    const auto done = lumiko::atlas::generator::Generate(argv[1], argv[2]);
    if (!done) {
      fmt::print(stderr, "lumiko-atlas: {}\n", done.Message());
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    fmt::print(stderr, "lumiko-atlas: {}\n", error.what());
    return 1;
  }
}
