#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Text.h"

/// The sprite atlas of the education client: for each area of its pages, where every sprite lies
/// on that area's textures. The table is the data file "Mod/Lumiko/atlas/atlas.json" among the
/// assets, which the generator next to this library writes together with the textures.
namespace tovimar::lumiko::atlas {

/// How an area's accessor builds its answer: all three give the rectangle, and the nine-slice
/// areas also read margins out of a sprite's name.
enum class Variant { Nested, NineSlice, Plain };

struct Sprite {
  int sheet = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Area {
  std::string name;
  Variant variant = Variant::Plain;
  /// Relative texture paths, by sheet number.
  std::vector<std::string> textures;
  /// The sprite table, by name.
  StringMap<Sprite> imageTable;
  /// Writes each asked name to the log.
  bool logsNames = false;
};

/// The image string of `sprite` in the module `<area>ImageData`: "texture#left top width height",
/// plus ":left top right bottom" where a nine-slice area finds margins in the name. An area or a
/// sprite that the atlas lacks gives "" and a log line; a page draws "" as its plain shape.
std::string GetIconUrl(std::string_view area, std::string_view sprite);

/// Every "area/sprite" that GetIconUrl was asked for and the atlas lacks, since the atlas was
/// read, in the order first asked: a page that names a picture that is not there.
std::vector<std::string> Misses();

/// The area as the data file has it; null when there is none.
const Area* FindArea(std::string_view area);
/// Every area, in the order of the data file.
const std::vector<Area>& GetAreas();

/// The margins that a nine-slice name carries: the digits of the first place where "_d_d_d_d",
/// any one character and "png" follow each other, as written (leading zeros stay).
std::optional<std::string> MarginsInName(std::string_view sprite);

/// The path under which pages and world scripts load an area's module.
std::string ModulePath(std::string_view area);

/// Offers each area's module, an object with `GetIconUrl(name)`, to `require(ModulePath(area))`.
void RegisterScriptModules(Lifetime& owner);

}  // namespace tovimar::lumiko::atlas
