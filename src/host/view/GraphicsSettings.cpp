/*
 * Reads the lines of the configuration file into a record of objects, answers and changes them in
 * memory, and writes them back as sorted text. The constructor loads through Set, so a file line
 * and a caller's change are stored alike. Changes reach the file only through Save.
 */
#include "host/view/GraphicsSettings.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"

namespace tovimar::host {
namespace {

std::filesystem::path ConfigPath() {
  return GetEnvironment().dataFolder / GraphicsSettings::kConfigFile;
}

}  // namespace

GraphicsSettings::GraphicsSettings() {
  const auto content = fs::ReadFile(ConfigPath());
  if (!content) return;
  for (const std::string& line : text::Split(*content, "\n")) {
    const std::string_view entry = line;
    const std::size_t equals = entry.find('=');
    const std::string_view key = text::Trim(entry.substr(0, equals));
    // The first dot of the key splits it, so "engine.a.b = 1.5" sets field "a.b" of "engine"; the
    // dot in the value plays no part.
    const std::size_t dot = key.find('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos) continue;
    auto value = json::Decode(text::Trim(entry.substr(equals + 1)));
    if (!value) {
      log::Warn("GraphicsSettings", "{}: {}", kConfigFile, value.Message());
      continue;
    }
    Set(key.substr(0, dot), key.substr(dot + 1), *std::move(value));
  }
}

Value GraphicsSettings::Get(std::string_view object, std::string_view field) const {
  return objects_[object][field];
}

void GraphicsSettings::Set(std::string_view object, std::string_view field, Value value) {
  Value fields = objects_[object];
  // The first field set in an object finds no record there and starts one.
  if (!fields.IsRecord()) fields = Record{};
  fields.Set(field, std::move(value));
  objects_.Set(object, std::move(fields));
}

Result<> GraphicsSettings::Save() const {
  std::map<std::string, std::string> lines;
  for (const auto& [object, fields] : objects_) {
    for (const auto& [field, value] : fields.Fields()) {
      lines[fmt::format("{}.{}", object, field)] = json::Encode(value);
    }
  }
  std::string text;
  for (const auto& [key, value] : lines) text += fmt::format("{} = {}\n", key, value);
  return fs::WriteFile(ConfigPath(), text);
}

}  // namespace tovimar::host
