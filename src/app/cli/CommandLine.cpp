#include "app/cli/CommandLine.h"

#include <exception>

#include <fmt/core.h>

namespace tovimar::app {

int Complain(std::string_view problem, int status) {
  fmt::print(stderr, "tovimar: {}\n", problem);
  return status;
}

std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output) {
  std::error_code missing;
  if (!std::filesystem::equivalent(input, output, missing)) return std::nullopt;
  return Complain("the output would replace the input", kUsageError);
}

std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  return std::pair(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
}

Result<Environment::Table> ParseSettings(const std::vector<std::string>& pairs) {
  Environment::Table settings;
  for (const std::string& pair : pairs) {
    auto assignment = SplitAssignment(pair);
    if (!assignment) return Fail("--setting needs name=value, not '{}'", pair);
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
