#pragma once

#include <filesystem>

namespace tovimar::local {

class Server;

/// Owns the example worlds. It has no password, so nobody can sign in to it.
inline constexpr char kExampleOwner[] = "tovimar";

/// Uploads each world folder under `folder` as a world of kExampleOwner, as the application would,
/// so that the explorer has something to show. Only a platform without users gets them; a missing
/// folder gives none. Throws when a world cannot be read.
void PublishExamples(Server& server, const std::filesystem::path& folder);

}  // namespace tovimar::local
