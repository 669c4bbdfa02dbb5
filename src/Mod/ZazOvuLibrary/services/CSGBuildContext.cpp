/*
 * Keeps the property declarations, property values and log entries of a build. Declared fields and
 * set values are stored apart and joined on reading, so values can be there before the script
 * declares anything. The two free functions find a declaration in script text by pattern alone.
 */
#include "Mod/ZazOvuLibrary/services/CSGBuildContext.h"

#include "engine/data/Pattern.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"

namespace tovimar::cad {

void CSGBuildContext::DefineProperty(const Value& propertyList) {
  if (!propertyList.IsTruthy() || propertyFields_) return;
  // Set before the loop, so even a list without a single named field counts as the first
  // declaration.
  propertyFields_.emplace();
  for (const Value& field : notation::Items(propertyList)) {
    if (const auto name = field["name"].ToText()) propertyFields_->Set(*name, field);
  }
}

const Value& CSGBuildContext::GetPropertyValue(std::string_view name) const {
  const Value& stored = propertyValues_[name];
  return stored.IsNil() && propertyFields_ ? (*propertyFields_)[name]["initial"] : stored;
}

void CSGBuildContext::SetPropertyValue(std::string_view name, Value value) {
  propertyValues_.Set(name, std::move(value));
}

List CSGBuildContext::GetPropertyList() const {
  List properties;
  for (const auto& [name, field] : propertyFields_.value_or(Record())) {
    if (name == "free_index") continue;
    // Changes a copy of the field; the declared `initial` stays as it was.
    properties.emplace_back(field).Set("initial", GetPropertyValue(name));
  }
  return properties;
}

std::string CSGBuildContext::GetLogs() const {
  std::string text;
  for (auto entry = logEntries_.rbegin(); entry != logEntries_.rend(); ++entry) {
    text += *entry + "\n";
  }
  return text;
}

std::optional<std::string> FindPropertyFromText(std::string_view text) {
  const auto match = Pattern("^defineProperty%s*%(([^)]*)%)").Find(text);
  if (!match) return std::nullopt;
  return std::string(match->captures.front());
}

std::optional<std::string> FindPropertyFromFile(const std::filesystem::path& file) {
  // A file that cannot be read counts as empty text and yields no declaration.
  return FindPropertyFromText(fs::ReadFile(file).ValueOr({}));
}

}  // namespace tovimar::cad
