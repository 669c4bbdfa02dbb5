#pragma once

#include <string>
#include <string_view>

// The worlds that a new installation of the service hands out: the hall, which is the entry
// course, and a world for each course of the catalogue. Each is an archive of one folder that
// holds only its configuration, from which the client makes the ground.

namespace tovimar::local::lumiko {

/// Where the example worlds are served; the stored address is this path and the project id.
inline constexpr std::string_view kExampleWorldPath = "/worlds/example/";

/// The zip archive of a world of one folder named `folder`.
std::string OneFolderWorld(std::string_view folder);

/// Gives the hall and every course of the catalogue an example world, unless a world of that
/// project is there already.
void AddExampleWorlds();

}  // namespace tovimar::local::lumiko
