#pragma once

#include <optional>
#include <string>
#include <vector>

// The sub-commands that convert models without a display. Each gives the exit status, and leaves an
// existing output untouched unless it succeeds.

namespace tovimar::app {

struct VoxelizeOptions {
  /// An STL file, a block model, or a CAD script or scene.
  std::string input;
  std::string output;
  int length = 32;
  /// "name=value" pairs of the program's settings, such as the budgets of a build.
  std::vector<std::string> settings;
};

int RunVoxelize(const VoxelizeOptions& options);

struct ExportOptions {
  std::string input;
  /// Its ending, ".stl" or ".x", chooses the format.
  std::string output;
  /// The sample is written into the data folder's temp/; empty for the user's data folder.
  bool selfCheck = false;
  std::string dataFolder;

  // For STL.
  bool binary = false;
  std::optional<double> unit;

  // For Kelvo.
  bool textures = false;
  bool noScale = false;
  bool zip = false;
};

int RunExport(const ExportOptions& options);

}  // namespace tovimar::app
