#pragma once

#include <optional>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

// Worlds in one file: a zip archive, or a package (".pkg"), which is an archive with a checksum.

namespace tovimar::host {

/// The archive if it exists, else the package that a ".zip" was turned into.
std::optional<fs::Path> FindWorldArchive(const fs::Path& archive);
/// Turns a zip archive into a package.
Result<> GeneratePackage(const fs::Path& archive, const fs::Path& package);
/// Unpacks an archive or a package so that the world's own files lie directly in `folder`.
Result<> UnpackWorld(const fs::Path& archive, const fs::Path& folder);

}  // namespace tovimar::host
