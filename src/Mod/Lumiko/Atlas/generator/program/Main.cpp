// Writes the atlas data file and its textures from the catalogue:
//   lumiko-atlas SPRITES ASSETS
// Every sprite is painted as a rounded shape in the colour of its kind, with a glyph or a short
// label where there is room, so that a page that shows it never shows a hole.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <numbers>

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

gui::Rect BoxOf(const Placed& sprite) {
  return {static_cast<double>(sprite.box.left), static_cast<double>(sprite.box.top),
          static_cast<double>(sprite.box.width), static_cast<double>(sprite.box.height)};
}

/// A code of 25 by 25 modules on a white card: the three finder squares, the timing rows and the
/// alignment square where a reader looks for them, and modules from the sprite's name between.
void PaintQrCode(gui::Painter& painter, const Placed& sprite) {
  constexpr int kModules = 25;
  const gui::Rect box = BoxOf(sprite);
  const double shortest = std::min(box.width, box.height);
  painter.SetPen(gui::Color::Rgb(0xd9d9d9));
  painter.FillRoundedRect(box, shortest / 16);
  painter.SetPen(gui::kWhite);
  painter.FillRoundedRect(box.Grown(-std::max(1.0, shortest / 100)), shortest / 16);
  // Two modules of quiet zone on each side.
  const double module = shortest / (kModules + 4);
  const gui::Point origin{box.x + (box.width - module * kModules) / 2,
                          box.y + (box.height - module * kModules) / 2};
  const auto inSquare = [](int row, int column, int top, int left, int size) {
    return row >= top && row < top + size && column >= left && column < left + size;
  };
  // Distance from the centre of a square, in modules: the rings of finder and alignment squares.
  const auto ring = [](int row, int column, int top, int left) {
    return std::max(std::abs(row - top), std::abs(column - left));
  };
  std::uint32_t seed = 2166136261U;
  for (const char c : sprite.name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619U;
  painter.SetPen(gui::Color::Rgb(0x1f1f1f));
  for (int row = 0; row < kModules; ++row) {
    for (int column = 0; column < kModules; ++column) {
      seed = seed * 1664525U + 1013904223U;
      bool dark = (seed >> 16 & 1U) != 0;
      constexpr std::array<std::pair<int, int>, 3> kFinders{{{0, 0}, {0, 18}, {18, 0}}};
      bool fixed = false;
      for (const auto& [top, left] : kFinders) {
        // The square of seven and the light separator around it.
        if (!inSquare(row, column, top - 1, left - 1, 9)) continue;
        fixed = true;
        const int distance = ring(row, column, top + 3, left + 3);
        dark = distance != 2 && distance <= 3;
      }
      if (!fixed && inSquare(row, column, 16, 16, 5)) {
        fixed = true;
        dark = ring(row, column, 18, 18) != 1;
      }
      if (!fixed && (row == 6 || column == 6)) dark = (row + column) % 2 == 0;
      if (dark) {
        painter.FillRect({origin.x + column * module, origin.y + row * module, module, module});
      }
    }
  }
}

/// The product's mark: a round emblem with a house, and the name beside it, light with a dark
/// outline so that it reads over any picture.
void PaintLogo(gui::Painter& painter, const Placed& sprite) {
  const gui::Rect box = BoxOf(sprite);
  const double diameter = box.height * 0.9;
  const gui::Point centre{box.x + box.height / 2, box.y + box.height / 2};
  constexpr double kTurn = 2 * std::numbers::pi;
  painter.SetPen(gui::kWhite);
  painter.FillSector(centre, diameter / 2, 0, kTurn);
  painter.SetPen(gui::Color::Rgb(0x2f9e6b));
  painter.FillSector(centre, diameter / 2 - std::max(2.0, diameter / 24), 0, kTurn);
  // The house: a roof over a body with a door.
  const double unit = diameter / 10;
  painter.SetPen(gui::kWhite);
  const std::array<gui::Point, 3> roof{{{centre.x - 3.4 * unit, centre.y - 0.2 * unit},
                                        {centre.x + 3.4 * unit, centre.y - 0.2 * unit},
                                        {centre.x, centre.y - 3.4 * unit}}};
  painter.FillTriangles(roof);
  painter.FillRect({centre.x - 2.4 * unit, centre.y - 0.4 * unit, 4.8 * unit, 3.4 * unit});
  painter.SetPen(gui::Color::Rgb(0xf5a623));
  painter.FillRoundedRect({centre.x - 0.7 * unit, centre.y + 0.8 * unit, 1.4 * unit, 2.2 * unit},
                          0.3 * unit);

  const std::string name = sprite.label.value_or(std::string());
  if (name.empty()) return;
  const gui::Rect room{box.x + box.height, box.y, box.width - box.height - 2, box.height};
  gui::Font font{.size = static_cast<int>(box.height * 0.42), .bold = true};
  const double fits = (room.width - 4) / std::max(1.0, gui::TextWidth(name, font));
  if (fits < 1) font.size = static_cast<int>(font.size * fits);
  painter.SetFont(font);
  const double outline = std::max(1.0, font.size / 14.0);
  painter.SetPen(gui::Color::Rgb(0x1d5c3f));
  for (const double dx : {-outline, 0.0, outline}) {
    for (const double dy : {-outline, 0.0, outline}) {
      if (dx != 0 || dy != 0) painter.DrawCenteredText(room.Moved({dx, dy}), name);
    }
  }
  painter.SetPen(gui::kWhite);
  painter.DrawCenteredText(room, name);
}

void Paint(gui::Painter& painter, const Placed& sprite) {
  if (sprite.picture == "qr") return PaintQrCode(painter, sprite);
  if (sprite.picture == "logo") return PaintLogo(painter, sprite);
  const KindStyle& look = StyleOf(sprite.kind);
  const gui::Rect box = BoxOf(sprite);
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
