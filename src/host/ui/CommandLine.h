#pragma once

#include <string_view>

/// The field at the bottom of the screen in which slash commands are typed.
namespace tovimar::host::CommandLine {

inline constexpr char kPageName[] = "CommandLine";

void Show();
/// Runs a command for the person, who sees a failure as a notice.
void Run(std::string_view line);

}  // namespace tovimar::host::CommandLine
