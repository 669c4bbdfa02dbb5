#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovimar::app {

inline constexpr int kUsageError = 2;

/// Tells the user on standard error, and gives `status`.
int Complain(std::string_view problem, int status);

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
