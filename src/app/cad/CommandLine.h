#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/runtime/Environment.h"

namespace CLI {
class App;
}

namespace tovimar::app {

struct CadOptions;

inline constexpr int kUsageError = 2;

/// Tells the user on standard error, and gives `status`.
int Complain(std::string_view problem, int status);
/// A command's usage error when its output names its own input file; otherwise nothing.
std::optional<int> RefuseToReplace(const std::filesystem::path& input,
                                   const std::filesystem::path& output);

/// The settings of `--setting name=value` options; a usage error for anything else.
Result<Environment::Table> ParseSettings(const std::vector<std::string>& pairs);

/// Adds the sub-command `cad`, which fills in `options`.
CLI::App& AddCadCommand(CLI::App& program, CadOptions& options);

}  // namespace tovimar::app
