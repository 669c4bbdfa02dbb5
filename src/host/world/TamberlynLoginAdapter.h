#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

/// The platform's main worlds, where its users meet.
namespace tovimar::host::TamberlynLoginAdapter {

/// Their projects in an environment such as "ONLINE", the foremost first: the setting
/// `main_worlds_<environment>`, with commas between the ids. None is built in.
std::vector<std::int64_t> GetIds(std::string_view environment);

/// Loads the foremost one, or tells the person that there is none.
void EnterWorld();

}  // namespace tovimar::host::TamberlynLoginAdapter
