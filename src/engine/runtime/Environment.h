#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tovimar {

/// Everything that a run takes from the outside, fixed when its Runtime is made.
struct Environment {
  using Table = std::map<std::string, std::string, std::less<>>;

  /// The writable folder: worlds, local data, temporary files, logs.
  std::filesystem::path dataFolder;
  /// The read-only templates, styles and scripts, under their resource paths.
  std::filesystem::path assetFolder;
  /// The settings file's entries, overridden by the command line's `name=value` pairs.
  Table settings;
  /// The process's environment variables.
  Table variables;
  /// "win32", "mac", "android", "ios" or "linux": which variant of their behaviour the mods show.
  std::string platform = "mac";

  /// When set, time starts here and moves only by Runtime::Advance.
  std::optional<std::chrono::system_clock::time_point> virtualTime;
  /// When set, it replaces the system's time zone.
  std::optional<std::chrono::seconds> utcOffset;
  /// When set, every state's Random repeats from run to run.
  std::optional<std::uint64_t> randomSeed;

  /// Android or iOS, where the mods show their phone variant.
  bool IsPhone() const { return platform == "android" || platform == "ios"; }
  std::optional<std::string> Setting(std::string_view name) const;
  std::string Setting(std::string_view name, std::string_view fallback) const;
  std::optional<std::string> Variable(std::string_view name) const;
};

/// The current state's environment.
const Environment& GetEnvironment();

/// The folder that holds the running program, and the assets that belong to it.
std::filesystem::path ProgramFolder();
std::filesystem::path DefaultAssetFolder();

}  // namespace tovimar
