#pragma once

#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/services/CSGService.h"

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

/// Builds a modelling script or a scene document.
cad::BuildOutput BuildCadInput(const std::filesystem::path& input, Record properties = {});

/// `tovimar cad`; gives the exit status.
int RunCad(const CadOptions& options);

}  // namespace tovimar::app
