#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// The engine's named graphics settings, in the objects "engine", "ocean", "terrain" and
/// "camera": `Use<GraphicsSettings>()`. They start from the configuration file in the data folder,
/// and Save writes them back to it.
class GraphicsSettings {
 public:
  static constexpr char kConfigFile[] = "config/config.txt";

  GraphicsSettings();

  /// Absent for a field that nobody has set.
  Value Get(std::string_view object, std::string_view field) const;
  void Set(std::string_view object, std::string_view field, Value value);
  /// One line "object.field = JSON value" for each setting, in order of name.
  Result<> Save() const;

 private:
  Record objects_;
};

}  // namespace tovimar::host
