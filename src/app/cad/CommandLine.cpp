/*
 * Holds what the sub-commands share: reporting a problem, guarding the input against being
 * overwritten and splitting settings, along with the definition of the `cad` arguments.
 */
#include "app/cad/CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/cad/CadCommand.h"

namespace tovimar::app {

// Hands back the status it was given, so a caller can report and return in one statement.
int Complain(std::string_view problem, int status) {
  fmt::print(stderr, "tovimar: {}\n", problem);
  return status;
}

std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output) {
  std::error_code missing;
  // Compares the files themselves, not their spelling, so "a.stl" and "./a.stl" or a link to it
  // count as one. An output that does not exist yet sets the error code and gives false, which
  // allows the write.
  if (!std::filesystem::equivalent(input, output, missing)) return std::nullopt;
  return Complain("the output would replace the input", kUsageError);
}

Result<Environment::Table> ParseSettings(const std::vector<std::string>& pairs) {
  Environment::Table settings;
  for (const std::string& pair : pairs) {
    // Splits at the first equals sign: "a=b=c" gives "a" the value "b=c", and "a=" an empty one.
    // "=b" and "a" are refused.
    const std::size_t equals = pair.find('=');
    if (equals == 0 || equals == std::string::npos) {
      return Fail("--setting needs name=value, not '{}'", pair);
    }
    // If a name is repeated, its last value holds.
    settings[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  return settings;
}

CLI::App& AddCadCommand(CLI::App& program, CadOptions& options) {
  CLI::App& cad = *program.add_subcommand("cad", "Build a solid model and write it as STL");
  cad.footer("The script language is described in docs/cad.md.");
  auto* input = cad.add_option("IN", options.input, "A .cad.zem script or a scene document");
  cad.add_option("-o,--output", options.output, "The STL file (default: IN's name with .stl)")
      ->type_name("FILE");
  cad.add_option("--set", options.properties, "Give one of the script's properties a value")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  // Limited to one value per use, so that the word after the pair is not swallowed.
  cad.add_option("--setting", options.settings, "Change a setting, such as cad_memory_limit")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  auto* check = cad.add_option("--self-check", options.selfCheckSuite,
                               "Check the library instead, or with cad-tools the CAD code blocks' "
                               "kernel, whose files go into test/")
                    ->expected(0, 1)
                    ->type_name("[cad-tools]")
                    ->excludes(input);
  // Runs once parsing is complete, when the count is known. `options` is captured by reference and
  // must outlive the parse.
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
