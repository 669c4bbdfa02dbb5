#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/Atlas/generator/Catalogue.h"

/// Gives every sprite of the catalogue a size and a place on its sheet, keeping what is fixed.
namespace tovimar::lumiko::atlas::generator {

/// What a sprite shows, guessed from its name; it decides the size and the colour.
enum class Kind { Close, Button, Icon, Title, Tag, Arrow, Panel, Other };

Kind KindOf(std::string_view name);

/// The size that a kind gets where the catalogue gives none, and its colours: fill, edge, text.
struct KindStyle {
  int width;
  int height;
  std::uint32_t fill;
  std::uint32_t edge;
  std::uint32_t text;
};

const KindStyle& StyleOf(Kind kind);

struct Placed {
  std::string name;
  int sheet = 0;
  Box box;
  Kind kind = Kind::Other;
  std::optional<std::string> label;
  std::optional<std::string> picture;
};

struct Sheet {
  std::string texture;
  int width = 0;
  int height = 0;
};

struct Layout {
  std::string name;
  std::string variant;
  std::vector<Sheet> sheets;
  std::vector<Placed> sprites;
};

/// Fails where fixed rectangles overlap or a name stands twice in one area.
Result<std::vector<Layout>> Arrange(const std::vector<Listing>& listings);

}  // namespace tovimar::lumiko::atlas::generator
