#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovimar::app {

inline constexpr int kUsageError = 2;

/// Tells the user on standard error, and gives `status`.
int Complain(std::string_view problem, int status);
/// A command's usage error when its output names its own input file; otherwise nothing.
std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output);

struct LaunchOptions {
  /// Empty for the user's data folder.
  std::string dataFolder;
  std::string settingsFile;
  bool headless = false;
  bool verbose = false;
  /// "name=value" pairs, or a "tovimar://" link.
  std::vector<std::string> parameters;
};

/// Runs the application in a window, on the console or as a server, and gives its exit status.
int Launch(const LaunchOptions& options);

}  // namespace tovimar::app
