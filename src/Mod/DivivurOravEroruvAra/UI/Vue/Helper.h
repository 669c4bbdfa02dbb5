#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Text.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {

/// The addresses of pages and their files, such as "%vue%/Page/User/User.html": `Use<Helper>()`.
class Helper {
 public:
  Helper();

  /// Aliases ignore case.
  void SetPathAlias(std::string_view alias, std::string path = {});
  void SetPathAlias(std::string_view alias, std::function<std::string()> path);
  /// Expands the aliases and a leading "@", the world's directory. An unknown alias is dropped.
  std::string FormatFilename(std::string_view name) const;

  /// The text of a file, read once for the life of the state; null, and logged, when it cannot be
  /// read. Worlds name files too, so it must be a resource or lie in the folder of an alias.
  const std::string* ReadFile(std::string_view name);

  void BeginTime();
  /// Logs the time since BeginTime.
  void EndTime(std::string_view label, bool reset = false);

 private:
  std::optional<std::string> ReadConfined(const std::string& path) const;

  StringMap<std::function<std::string()>> aliases_;
  StringMap<std::string> files_;
  Instant begun_;
};

}  // namespace tovimar::ruz::ui
