#pragma once

#include <string>

namespace tovimar::app {

/// Hands an address or a folder, as one argument and without a shell, to the program of the setting
/// `browser` (xdg-open by default). A failure is reported to the shell, which says so.
void OpenWithSystem(const std::string& target);

}  // namespace tovimar::app
