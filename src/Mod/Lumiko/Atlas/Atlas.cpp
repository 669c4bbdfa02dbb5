/*
 * Reads the atlas data file once per state into a Table and answers sprite lookups from it. Pages,
 * script modules and the list of misses share that one instance through Use<Table>(). The rows are
 * checked while loading, so that a lookup can use a stored sheet number without testing it again.
 * A failed lookup does not stop the caller: it is logged, noted in the table and answered with an
 * empty string.
 */
#include "Mod/Lumiko/Atlas/Atlas.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Textures.h"
#include "engine/runtime/State.h"
#include "host/code/CodeGlobals.h"

namespace tovimar::lumiko::atlas {
namespace {

constexpr std::string_view kTag = "atlas";
constexpr std::string_view kDataFile = "Mod/Lumiko/atlas/atlas.json";
constexpr std::string_view kModuleFolder = "Mod/Lumiko/cellar/imageLuaTable/";
/// The only area whose accessor writes each asked name to the log.
constexpr std::string_view kLoggingArea = "schoolyard";

constexpr std::array<std::pair<std::string_view, Variant>, 3> kVariants{{
    {"nested", Variant::Nested},
    {"nine-slice", Variant::NineSlice},
    {"plain", Variant::Plain},
}};

// Compares exactly, case included; an unknown text gives nothing, and ToArea then refuses the
// whole area.
std::optional<Variant> ToVariant(std::string_view name) {
  for (const auto& [text, variant] : kVariants) {
    if (text == name) return variant;
  }
  return std::nullopt;
}

// The row holds the name at index 0, then sheet, left, top, width and height: ["a.png", 0, 2, 4,
// 50, 30] is 50 by 30 at 2, 4 on sheet 0. A value that is no integer, is negative or does not fit
// an int drops the row.
std::optional<Sprite> ToSprite(const Value& row, std::size_t sheets) {
  std::array<int, 5> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto number = row.At(i + 1).AsInteger();
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    numbers[i] = static_cast<int>(*number);
  }
  // GetIconUrl indexes the textures with this number unchecked, so it must be below their count:
  // with two textures, 0 and 1 pass.
  if (static_cast<std::size_t>(numbers[0]) >= sheets) return std::nullopt;
  return Sprite{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

std::optional<Area> ToArea(const Value& entry) {
  Area area{.name = entry["name"].TextOr()};
  const auto variant = ToVariant(entry["variant"].TextOr());
  if (area.name.empty() || !variant) return std::nullopt;
  area.variant = *variant;
  area.logsNames = area.name == kLoggingArea;
  // The textures are read before the sprites because ToSprite checks sheet numbers against their
  // count.
  for (const Value& texture : entry["textures"].Items()) area.textures.push_back(texture.TextOr());
  for (const Value& row : entry["sprites"].Items()) {
    const auto sprite = ToSprite(row, area.textures.size());
    const std::string name = row.At(0).TextOr();
    // A broken row costs only that sprite; the rest of the area stays usable.
    if (name.empty() || !sprite) {
      log::Warn(kTag, "area {} has a broken sprite row {}", area.name, row.ToString());
      continue;
    }
    area.imageTable.emplace(name, *sprite);
  }
  return area;
}

/// The atlas as the current state read it, once.
struct Table {
  Table() {
    const auto file = fs::FindResource(kDataFile);
    const auto text = file ? fs::ReadFile(*file) : Result<std::string>(Fail("not found"));
    if (!text) {
      // A failed read leaves the table empty, so later lookups end as misses.
      log::Error(kTag, "cannot read {}: {}", kDataFile, text.Message());
      return;
    }
    const auto data = json::Decode(*text);
    if (!data) {
      log::Error(kTag, "{} is no JSON: {}", kDataFile, data.Message());
      return;
    }
    for (const Value& entry : (*data)["areas"].Items()) {
      auto area = ToArea(entry);
      if (!area) {
        log::Warn(kTag, "{} has an area without name or variant", kDataFile);
        continue;
      }
      // Must run before the push: areas.size() is still the index that this area is about to get,
      // and the move has not yet emptied its name.
      byName.emplace(area->name, areas.size());
      areas.push_back(*std::move(area));
    }
  }

  void Miss(std::string_view area, std::string_view sprite) {
    std::string name = fmt::format("{}/{}", area, sprite);
    if (std::ranges::find(misses, name) == misses.end()) misses.push_back(std::move(name));
  }

  std::vector<Area> areas;
  StringMap<std::size_t> byName;
  std::vector<std::string> misses;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Takes "_" and one or more digits off the front of `text`.
std::optional<std::string_view> TakeNumber(std::string_view& text) {
  // On failure the text stays untouched; on success "_12_7" gives "12" and leaves "_7".
  if (!text.starts_with('_')) return std::nullopt;
  std::size_t end = 1;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == 1) return std::nullopt;
  const std::string_view digits = text.substr(1, end - 1);
  text.remove_prefix(end);
  return digits;
}

/// The margins where the pattern begins at the front of `text`. The first three runs end at the
/// next "_", but the last may give back digits to the one character before "png".
std::optional<std::string> MarginsAtFront(std::string_view text) {
  std::array<std::string_view, 4> runs;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto run = TakeNumber(text);
    if (!run) return std::nullopt;
    runs[i] = *run;
  }
  if (!text.starts_with('_')) return std::nullopt;
  std::size_t digits = 0;
  while (1 + digits < text.size() && IsDigit(text[1 + digits])) ++digits;
  // Tries the longest run first. In "_1_2_3_45png" the run 45 leaves only "png", one character
  // short, so it shrinks to 4 and the 5 becomes the character before "png".
  for (std::size_t length = digits; length > 0; --length) {
    const std::string_view rest = text.substr(1 + length);
    if (rest.size() >= 4 && rest.substr(1, 3) == "png") {
      runs[3] = text.substr(1, length);
      return fmt::format("{} {} {} {}", runs[0], runs[1], runs[2], runs[3]);
    }
  }
  return std::nullopt;
}

}  // namespace

const std::vector<Area>& GetAreas() { return Use<Table>().areas; }

std::vector<std::string> Misses() { return Use<Table>().misses; }

const Area* FindArea(std::string_view area) {
  const Table& table = Use<Table>();
  const auto found = table.byName.find(area);
  return found == table.byName.end() ? nullptr : &table.areas[found->second];
}

std::optional<std::string> MarginsInName(std::string_view sprite) {
  // Starts anew at each underscore, because an earlier number can spoil the match:
  // "icon_2_8_8_6_6.png" fails from "_2" but gives "8 8 6 6" from the first "_8".
  for (std::size_t start = sprite.find('_'); start != std::string_view::npos;
       start = sprite.find('_', start + 1)) {
    if (auto margins = MarginsAtFront(sprite.substr(start))) return margins;
  }
  return std::nullopt;
}

std::string GetIconUrl(std::string_view area, std::string_view sprite) {
  const Area* found = FindArea(area);
  if (found && found->logsNames) log::Info(kTag, "{}", sprite);
  if (!found) {
    log::Warn(kTag, "no atlas module {}ImageData for {}", area, sprite);
    Use<Table>().Miss(area, sprite);
    return {};
  }
  const auto record = found->imageTable.find(sprite);
  if (record == found->imageTable.end()) {
    log::Warn(kTag, "{}ImageData has no sprite {}", area, sprite);
    Use<Table>().Miss(area, sprite);
    return {};
  }
  const Sprite& place = record->second;
  std::string url =
      gui::ImageString{
          .path = found->textures[place.sheet],
          .source = gui::Rect{static_cast<double>(place.left), static_cast<double>(place.top),
                              static_cast<double>(place.width), static_cast<double>(place.height)},
      }
          .ToString();
  // In a nine-slice area, "bar_8_8_6_6.png" at 2, 4 and 50 by 30 ends in "#2 4 50 30:8 8 6 6"; the
  // other variants stop before the colon.
  if (found->variant != Variant::NineSlice) return url;
  // Copied as the name writes them, not through the numbers of gui::ImageString.
  if (const auto margins = MarginsInName(sprite)) url.append(":").append(*margins);
  return url;
}

std::string ModulePath(std::string_view area) {
  return fmt::format("{}{}ImageData", kModuleFolder, area);
}

void RegisterScriptModules(Lifetime& owner) {
  host::CodeGlobals& globals = Use<host::CodeGlobals>();
  for (const Area& area : GetAreas()) {
    // The closures copy the name and look the area up at each call, so they hold no reference into
    // the table.
    owner.Keep(globals.RegisterModule(ModulePath(area.name), [name = area.name] {
      // Called as module:GetIconUrl(name) or module.GetIconUrl(name).
      return Value(Record{{"GetIconUrl", MakeFunction([name](Args arguments) {
                             const Value& asked =
                                 arguments[0].IsString() ? arguments[0] : arguments[1];
                             return GetIconUrl(name, asked.TextOr());
                           })}});
    }));
  }
}

}  // namespace tovimar::lumiko::atlas
