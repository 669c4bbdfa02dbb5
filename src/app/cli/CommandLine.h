#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/runtime/Environment.h"

// What the application's programs do alike with their command lines and their exit status.

namespace tovimar::app {

inline constexpr int kUsageError = 2;

/// Tells the user on standard error, and gives `status`.
int Complain(std::string_view problem, int status);
/// A command's usage error when its output names its own input file; otherwise nothing.
std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output);

/// The name and the value of "name=value"; nothing without a name or an "=".
std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view text);
/// The settings of `--setting name=value` options; a usage error for anything else.
Result<Environment::Table> ParseSettings(const std::vector<std::string>& pairs);

/// The folder of worlds, local data and logs: the one named with --data, else tovimar/ of
/// XDG_DATA_HOME, else ~/.local/share/tovimar, as `variables` (the process's, by default) say.
Result<std::filesystem::path> ChooseDataFolder(const std::string& named,
                                               const Environment::Table& variables);
Result<std::filesystem::path> ChooseDataFolder(const std::string& named);

/// Runs a program's `work` and gives its exit status; what it throws is complained of as a failure.
int RunProgram(const std::function<int()>& work);

}  // namespace tovimar::app
