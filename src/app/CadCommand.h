#pragma once

#include <string>
#include <vector>

namespace tovimar::app {

struct CadOptions {
  /// A modelling script or a scene document.
  std::string input;
  /// Empty for the input's name with ".stl", in the working folder.
  std::string output;
  /// "name=value" pairs.
  std::vector<std::string> properties;
  bool selfCheck = false;
  /// The name of one of the self-check's inspections.
  std::string inspection;
  bool verbose = false;
};

/// `tovimar cad`; gives the exit status.
int RunCad(const CadOptions& options);

}  // namespace tovimar::app
