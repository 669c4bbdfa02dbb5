#pragma once

#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/services/CSGService.h"

namespace CLI {
class App;
}

namespace tovimar::app {

struct CadOptions {
  /// A modelling script or a scene document.
  std::string input;
  /// Empty for the input's name with ".stl", in the working folder.
  std::string output;
  /// "name=value" pairs.
  std::vector<std::string> properties;
  /// "name=value" pairs of the program's settings, such as the budgets of a build.
  std::vector<std::string> settings;
  bool selfCheck = false;
  /// Empty for the library's own checks; "cad-tools" for the scene checks of the CAD kernel.
  std::string selfCheckSuite;
  /// The name of one of the self-check's inspections.
  std::string inspection;
  bool verbose = false;
  /// A CAD program for the boundary-representation kernel, in place of `input`.
  std::string kernel;
  /// The data folder named with --data; empty for the default one.
  std::string dataFolder;
  /// Which platform's plug-in the kernel comes from.
  std::string platform = "linux";
};

/// `tovimar cad --kernel`: runs a CAD program and writes its scene in the format of the output's
/// extension, beside the files that the program itself asked for.
int RunKernelProgram(const CadOptions& options);
/// `tovimar cad --self-check cad-tools`: every scene check routine of the kernel, writing into
/// test/ of `folder`.
int RunCadToolsCheck(bool verbose, const std::filesystem::path& folder);

/// Builds a modelling script or a scene document.
cad::BuildOutput BuildCadInput(const std::filesystem::path& input, Record properties = {});

/// Adds the sub-command `cad`, which fills in `options`.
CLI::App& AddCadCommand(CLI::App& program, CadOptions& options);
/// `tovimar cad`; gives the exit status.
int RunCad(const CadOptions& options);

}  // namespace tovimar::app
