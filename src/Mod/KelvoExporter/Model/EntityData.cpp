/*
 * Reads bone names, animation numbers and movie clips out of saved entity tables. Some of the data
 * is text that itself spells a table, so it is parsed a second time before its fields are read.
 * Missing or malformed parts give an empty result or a default, not an error.
 */
#include "Mod/KelvoExporter/Model/EntityData.h"

#include "common/models/blocks/FileName.h"
#include "engine/core/Fields.h"
#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/data/TableNotation.h"

namespace tovimar::kelvo {
namespace {

using notation::Item;
using notation::Items;

constexpr int kActorId = 10062;
constexpr double kDefaultSeconds = 1000;

/// A text, or an element that begins with one.
std::optional<std::string> TextOf(const Value& node) {
  const std::string* text = node.IsString() ? node.AsString() : Item(node, 1).AsString();
  return text ? std::optional(*text) : std::nullopt;
}

/// The table that a node's first child spells.
Value ParseFirstChild(const Value& node) {
  // A child without text, or with text that does not parse, gives a nil value, in which later
  // lookups find nothing.
  return notation::Parse(Item(node, 1).TextOr()).ValueOr({});
}

std::optional<double> NumberMatching(const Pattern& pattern, std::string_view text) {
  const auto match = pattern.Find(text);
  return match ? text::ParseNumber(match->captures.front()) : std::nullopt;
}

/// Up to the first entry that is no number.
std::vector<double> ReadNumbers(const Value& list) {
  std::vector<double> numbers;
  for (const Value& item : Items(list)) {
    // Stopping, not skipping, keeps each number at its own index, which matters because parallel
    // lists are matched by index: 1, 2, "x", 4 gives 1, 2.
    if (!item.IsNumber()) break;
    numbers.push_back(*item.AsNumber());
  }
  return numbers;
}

/// The variables are kept under their names, or in a list.
std::vector<BoneVariable> ReadBoneVariables(const Value& bones) {
  List entries = bones.Items();
  for (const auto& [key, entry] : bones.Fields()) entries.push_back(entry);

  std::vector<BoneVariable> variables;
  for (const Value& entry : entries) {
    // This also passes over fields of the table that are not variables at all.
    if (!entry["name"].IsString()) continue;
    BoneVariable& variable = variables.emplace_back(BoneVariable{entry["name"].TextOr()});
    const std::vector<double> times = ReadNumbers(entry["times"]);
    const List data = Items(entry["data"]);
    // The shorter list decides: three times with two data entries make two keys.
    for (std::size_t i = 0; i < std::min(times.size(), data.size()); ++i) {
      variable.keys.push_back({times[i], ReadNumbers(data[i])});
    }
  }
  return variables;
}

std::optional<Actor> ParseActor(const Value& item) {
  if (item["attr"]["id"].ToInteger() != kActorId) return std::nullopt;
  const Value series = ParseFirstChild(item)["timeseries"];
  Actor actor{.assetFile = Item(series["assetfile"]["data"], 1).TextOr(),
              .animIds = ReadNumbers(series["anim"]["data"]),
              .animTimes = ReadNumbers(series["anim"]["times"]),
              .speeds = ReadNumbers(series["speedscale"]["data"])};
  // Lower case first, so that "FBX" is accepted as well as "fbx".
  const std::string extension = text::ToLower(common::FileName::Split(actor.assetFile).extension);
  if (extension != "bmax" && extension != "fbx" && extension != "x") return std::nullopt;
  // Left unset without a bones table, which callers can tell from a table that holds no variables.
  if (!series["bones"].IsNil()) actor.bones = ReadBoneVariables(series["bones"]);
  return actor;
}

}  // namespace

std::optional<std::string> ReadBoneName(const Value& entity) {
  std::optional<std::string> name;
  for (const Value& child : Items(entity)) {
    const auto command = child["name"] == "cmd" ? TextOf(Item(child, 1)) : std::nullopt;
    // A later command replaces an earlier one, so the last "cmd" child with a text gives the name.
    if (command) name = text::Trim(*command);
  }
  return name;
}

std::optional<int> GetSignAnimId(const Value& entity) {
  static const Pattern kNumberedTitle("(%d+) %w+$");
  // A missing title becomes an empty text, which cannot match, so the result is then empty.
  const std::string title = TextOf(Item(Item(entity, 1), 1)).value_or("");
  return FromValue<int>(NumberMatching(kNumberedTitle, title));
}

MovieClip ReadMovieClip(const Value& entity) {
  static const Pattern kEnd("/t%s*([%d.]+)%s*/end%s*$");
  const std::string commands = TextOf(Item(ParseFirstChild(entity), 1)).value_or("");
  // The pattern reads seconds: "/t 30 /end" gives 30000 milliseconds. Commands that do not end
  // this way get 1000 seconds, which is 1000000.
  MovieClip clip{NumberMatching(kEnd, commands).value_or(kDefaultSeconds) * 1000};
  for (const Value& item : Items(Item(entity, 2))) {
    if (auto actor = ParseActor(item)) clip.actors.push_back(*std::move(actor));
  }
  return clip;
}

}  // namespace tovimar::kelvo
