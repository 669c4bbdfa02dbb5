#include "app/cad/CadCommand.h"

#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "Mod/ZazOvuLibrary/testcase/Inspections.h"
#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"
#include "app/cad/CommandLine.h"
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
    const std::size_t equals = assignment.find('=');
    if (equals == 0 || equals == std::string::npos) {
      return Fail("--set needs name=value, not '{}'", assignment);
    }
    const std::string text = assignment.substr(equals + 1);
    properties.Set(assignment.substr(0, equals), notation::Parse(text).ValueOr(text));
  }
  return properties;
}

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
  if (const auto refused = RefuseToReplace(options.input, output)) return *refused;

  const cad::BuildOutput built = BuildCadInput(options.input, *std::move(properties));
  const std::string_view log = text::Trim(built.log);
  if (!log.empty() && log != built.compileError) fmt::print("{}\n", log);
  if (!built.successful) return Complain(built.compileError.value(), 1);

  std::size_t triangles = 0;
  for (const common::Mesh& mesh : built.csgNodeValues) triangles += mesh.indices.size() / 3;
  if (triangles == 0) return Complain(options.input + " builds nothing", 1);
  const auto saved = common::SaveAsStlText(output, built.csgNodeValues);
  if (!saved) return Complain(saved.Message(), 1);
  fmt::print("wrote {} triangles to {}\n", *saved, output.string());
  return 0;
}

Subscription PrintTrace() {
  log::SetConsoleLevel(log::Level::Off);
  return log::AddSink([](const log::Line& line) {
    if (line.level != log::Level::Debug) fmt::print("{}\n", text::Trim(line.text));
  });
}

int RunSelfCheck() {
  const Subscription trace = PrintTrace();
  try {
    cad::testcase::TestFrame().Run();
  } catch (const std::exception& failure) {
    return Complain(failure.what(), 1);
  }
  fmt::print("all cases passed\n");
  return 0;
}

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
  if (!options.kernel.empty()) return RunKernelProgram(options);
  if (options.selfCheck && options.selfCheckSuite == "cad-tools") {
    return RunCadToolsCheck(options.verbose);
  }
  if (options.selfCheck && !options.selfCheckSuite.empty()) {
    return Complain("--self-check takes nothing or cad-tools", kUsageError);
  }
  if (options.selfCheck) return RunSelfCheck();
  if (!options.inspection.empty()) return RunInspection(options.inspection);
  if (options.input.empty()) return Complain("cad needs a file to build; see --help", kUsageError);
  return BuildModel(options);
}

}  // namespace tovimar::app
