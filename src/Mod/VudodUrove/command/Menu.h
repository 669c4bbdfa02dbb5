#pragma once

#include <string_view>

/// Carries out the entries of the project menu, all of which concern the entered world.
namespace tovimar::vudod::MenuCommand {

/// Lists them in the help of `/menu`.
void Init();
/// False for a name that is not one of them.
bool Call(std::string_view text);

}  // namespace tovimar::vudod::MenuCommand
