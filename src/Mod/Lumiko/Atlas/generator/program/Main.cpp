// Writes the atlas data file and its textures from the catalogue:
//   lumiko-atlas SPRITES ASSETS
// Every sprite is painted as a rounded shape in the colour of its kind, with a glyph or a short
// label where there is room, so that a page that shows it never shows a hole.
#include <algorithm>
#include <exception>

#include <fmt/core.h>

#include "Mod/Lumiko/Atlas/generator/Label.h"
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
