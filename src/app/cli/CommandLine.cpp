/*
 * Picks the data folder, parses name=value text, and turns failures into a message and an exit
 * status. SplitAssignment serves both the environment and the --setting options, and
 * RefuseToReplace and RunProgram report through Complain.
 */
#include "app/cli/CommandLine.h"

#include <exception>

#include <fmt/core.h>
#include <unistd.h>

namespace tovimar::app {

Result<std::filesystem::path> ChooseDataFolder(const std::string& named,
                                               const Environment::Table& variables) {
  if (!named.empty()) return std::filesystem::path(named);
  const auto data = variables.find("XDG_DATA_HOME");
  // An empty XDG_DATA_HOME counts as unset, and the choice falls to HOME.
  if (data != variables.end() && !data->second.empty()) {
    return std::filesystem::path(data->second) / "tovimar";
  }
  if (const auto home = variables.find("HOME"); home != variables.end()) {
    return std::filesystem::path(home->second) / ".local/share/tovimar";
  }
  return Fail("there is no home folder; name a data folder with --data");
}

Result<std::filesystem::path> ChooseDataFolder(const std::string& named) {
  Environment::Table variables;
  for (char** variable = environ; *variable; ++variable) {
    // Entries that do not split are skipped; for a repeated name, insert keeps the first value.
    if (auto pair = SplitAssignment(*variable)) variables.insert(*std::move(pair));
  }
  return ChooseDataFolder(named, variables);
}

int Complain(std::string_view problem, int status) {
  fmt::print(stderr, "tovimar: {}\n", problem);
  return status;
}

std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output) {
  std::error_code missing;
  // Compares the files, not the spelling of their paths, so a link to the input is refused too. An
  // output that does not exist yet sets the error code and passes.
  if (!std::filesystem::equivalent(input, output, missing)) return std::nullopt;
  return Complain("the output would replace the input", kUsageError);
}

std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view text) {
  // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "a=" gives an empty value.
  const std::size_t equals = text.find('=');
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  return std::pair(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
}

Result<Environment::Table> ParseSettings(const std::vector<std::string>& pairs) {
  Environment::Table settings;
  for (const std::string& pair : pairs) {
    auto assignment = SplitAssignment(pair);
    if (!assignment) return Fail("--setting needs name=value, not '{}'", pair);
    // When a name is repeated, the last value wins.
    settings.insert_or_assign(std::move(assignment->first), std::move(assignment->second));
  }
  return settings;
}

int RunProgram(const std::function<int()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return Complain(error.what(), 1);
  }
}

}  // namespace tovimar::app
