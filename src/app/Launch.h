#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CommandLine.h"

namespace tovimar::app {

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
