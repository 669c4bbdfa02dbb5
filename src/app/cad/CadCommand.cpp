/*
 * Defines the sub-command `cad` and carries it out. AddCadCommand binds the arguments to a
 * CadOptions, and RunCad later picks one job from it: a kernel program, a self-check, an
 * inspection or a build. The jobs run while a runtime and its state are in scope. BuildCadInput is
 * also what the voxelizer uses to read scripts and scenes.
 */
#include "app/cad/CadCommand.h"

#include <CLI/CLI.hpp>

#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "Mod/ZazOvuLibrary/testcase/Inspections.h"
#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"
#include "app/cli/CommandLine.h"
#include "common/models/Stl.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::app {
namespace {

/// A value is read as a script would write it (3, true, {1, 2}), or else taken as text.
Result<Record> ParseProperties(const std::vector<std::string>& assignments) {
  Record properties;
  for (const std::string& assignment : assignments) {
    const auto named = SplitAssignment(assignment);
    if (!named) return Fail("--set needs name=value, not '{}'", assignment);
    const auto& [name, text] = *named;
    // "size=3" gives a number and "size={1, 2}" a table; what does not parse, such as a plain
    // phrase, stays the text that was given.
    properties.Set(name, notation::Parse(text).ValueOr(text));
  }
  return properties;
}

// Strips both endings of a script: "parts/box.cad.zem" becomes "box.cad", then "box", then
// "box.stl". The folder is dropped as well, so the file lands in the working folder.
fs::Path OutputPath(const CadOptions& options) {
  if (!options.output.empty()) return options.output;
  fs::Path name = fs::Path(options.input).stem();
  if (name.extension() == ".cad") name = name.stem();
  return name += ".stl";
}

int BuildModel(const CadOptions& options) {
  auto properties = ParseProperties(options.properties);
  if (!properties) return Complain(properties.Message(), kUsageError);
  const fs::Path output = OutputPath(options);
  // Compared before building, so a refusal does not cost a whole build.
  if (const auto refused = RefuseToReplace(options.input, output)) return *refused;

  const cad::BuildOutput built = BuildCadInput(options.input, *std::move(properties));
  const std::string_view log = text::Trim(built.log);
  // The log may hold nothing but the error, which Complain prints below; it is left out here so as
  // not to appear twice.
  if (!log.empty() && log != built.compileError) fmt::print("{}\n", log);
  if (!built.successful) return Complain(built.compileError.value(), 1);

  std::size_t triangles = 0;
  // Three indices make a triangle, so a mesh with 36 indices adds 12.
  for (const common::Mesh& mesh : built.csgNodeValues) triangles += mesh.indices.size() / 3;
  // Leaves before saving, so a model without triangles does not touch the output.
  if (triangles == 0) return Complain(options.input + " builds nothing", 1);
  const auto saved = common::SaveAsStlText(output, built.csgNodeValues);
  if (!saved) return Complain(saved.Message(), 1);
  // Shapes of size 0, such as cube(0), have triangles but none with an area.
  if (*saved == 0) return Complain(options.input + " builds nothing: its model is empty", 1);
  fmt::print("wrote {} triangles to {}\n", *saved, output.string());
  return 0;
}

// Moves the log from the console to standard output, without its debug lines. The caller must hold
// the returned subscription for as long as it wants the lines.
Subscription PrintTrace() {
  log::SetConsoleLevel(log::Level::Off);
  return log::AddSink([](const log::Line& line) {
    if (line.level != log::Level::Debug) fmt::print("{}\n", text::Trim(line.text));
  });
}

int RunSelfCheck() {
  const Subscription trace = PrintTrace();
  // A failing case arrives as an exception, which becomes a message and status 1; the success line
  // is reached only if Run returns.
  try {
    cad::testcase::TestFrame().Run();
  } catch (const std::exception& failure) {
    return Complain(failure.what(), 1);
  }
  fmt::print("all cases passed\n");
  return 0;
}

// Collects the names while it searches, so an unknown one can be answered with the full list.
int RunInspection(std::string_view name) {
  std::vector<std::string> names;
  for (const cad::testcase::Inspection& inspection : cad::testcase::Inspections()) {
    if (inspection.name == name) {
      const Subscription trace = PrintTrace();
      inspection.run();
      return 0;
    }
    names.emplace_back(inspection.name);
  }
  return Complain("--inspect takes one of " + text::Join(names, ", "), kUsageError);
}

}  // namespace

// Only a file without the .zem ending is tested for being a scene. If AppendLoadXmlFunction
// changes its text, the changed script is built; otherwise the file goes to BuildFile as it is.
// The comparison minds case.
cad::BuildOutput BuildCadInput(const fs::Path& input, Record properties) {
  if (input.extension() != ".zem") {
    const std::string text = fs::ReadFile(input).ValueOr({});
    const std::string script = cad::CSGService::AppendLoadXmlFunction(text);
    if (script != text) return cad::CSGService::Build(script, std::move(properties));
  }
  return cad::CSGService::BuildFile(input, std::move(properties));
}

int RunCad(const CadOptions& options) {
  if (options.verbose) log::SetConsoleLevel(log::Level::Debug);
  auto settings = ParseSettings(options.settings);
  if (!settings) return Complain(settings.Message(), kUsageError);
  // Relative paths mean what they mean to the shell.
  Runtime runtime({.dataFolder = std::filesystem::current_path(),
                   .assetFolder = DefaultAssetFolder(),
                   .settings = *std::move(settings),
                   .platform = options.platform});
  const State::Scope scope(runtime.Main());
  // The order decides when several jobs are asked for: a kernel program goes before a self-check,
  // and a self-check before an inspection.
  if (!options.kernel.empty()) return RunKernelProgram(options);
  if (options.selfCheck && options.selfCheckSuite == "cad-tools") {
    // As everything else that the application keeps for itself, in the data folder's temp/.
    const auto data = ChooseDataFolder(options.dataFolder);
    if (!data) return Complain(data.Message(), 1);
    return RunCadToolsCheck(options.verbose, std::filesystem::absolute(*data) / "temp");
  }
  // Reached with a suite other than cad-tools, so a mistyped name is refused instead of starting
  // the library's own checks.
  if (options.selfCheck && !options.selfCheckSuite.empty()) {
    return Complain("--self-check takes nothing or cad-tools", kUsageError);
  }
  if (options.selfCheck) return RunSelfCheck();
  if (!options.inspection.empty()) return RunInspection(options.inspection);
  if (options.input.empty()) return Complain("cad needs a file to build; see --help", kUsageError);
  return BuildModel(options);
}

CLI::App& AddCadCommand(CLI::App& program, CadOptions& options) {
  CLI::App& cad = *program.add_subcommand("cad", "Build a solid model and write it as STL");
  cad.footer("The script language is described in docs/cad.md.");
  auto* input = cad.add_option("IN", options.input, "A .cad.zem script or a scene document");
  cad.add_option("-o,--output", options.output, "The STL file (default: IN's name with .stl)")
      ->type_name("FILE");
  // Each --set takes one value, so in "--set size=3 box.cad.zem" the file still goes to IN.
  // Repeating the option adds further pairs.
  cad.add_option("--set", options.properties, "Give one of the script's properties a value")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  cad.add_option("--setting", options.settings, "Change a setting, such as cad_memory_limit")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  // The suite's name may be left out, and an input file cannot be given along with the option.
  auto* check = cad.add_option("--self-check", options.selfCheckSuite,
                               "Check the library instead, or with cad-tools the CAD code blocks' "
                               "kernel, whose files go into test/")
                    ->expected(0, 1)
                    ->type_name("[cad-tools]")
                    ->excludes(input);
  // A bare --self-check leaves the suite empty, just as if the option were absent, so the flag is
  // taken from the option's count.
  cad.parse_complete_callback([&options, check] { options.selfCheck = check->count() > 0; });
  cad.add_option("--inspect", options.inspection, "Print one of the self-check's inspections")
      ->type_name("NAME")
      ->excludes(input);
  cad.add_option("--kernel", options.kernel,
                 "Run a CAD program on the boundary-representation kernel instead")
      ->type_name("PROGRAM")
      ->excludes(input);
  cad.add_option("--platform", options.platform, "The platform whose kernel plug-in to load")
      ->type_name("NAME");
  cad.add_flag("--verbose", options.verbose, "Write the whole log to standard error");
  return cad;
}

}  // namespace tovimar::app
