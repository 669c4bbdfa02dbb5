#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::cad {

/// What the scripts of one build share: the main one and those that it includes.
class CSGBuildContext {
 public:
  explicit CSGBuildContext(Record propertyValues = {})
      : propertyValues_(std::move(propertyValues)) {}

  /// The folder that includes are confined to; absent when the build started from text.
  std::optional<std::filesystem::path> root;
  /// The files whose scripts are running, outermost first.
  std::vector<std::filesystem::path> openFiles;

  /// Declares the records that have a `name`. Only the first declaration of a build counts.
  void DefineProperty(const Value& propertyList);
  /// The stored value, false too; else the declared `initial`.
  const Value& GetPropertyValue(std::string_view name) const;
  void SetPropertyValue(std::string_view name, Value value);
  /// The declared records, each with its present value as `initial`.
  List GetPropertyList() const;

  /// One entry for each script, when it ends.
  void AddLogEntry(std::string entry) { logEntries_.push_back(std::move(entry)); }
  /// The last entry first, so the main script's; each ends with a line feed.
  std::string GetLogs() const;

 private:
  std::optional<Record> propertyFields_;
  Record propertyValues_;
  std::vector<std::string> logEntries_;
};

/// The argument of a `defineProperty` call with which the text begins, up to the first ")".
/// Nothing is run.
std::optional<std::string> FindPropertyFromText(std::string_view text);
std::optional<std::string> FindPropertyFromFile(const std::filesystem::path& file);

}  // namespace tovimar::cad
