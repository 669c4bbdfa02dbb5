#pragma once

#include <string>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

// An export that is packed goes into a folder of its own first: "a/car" becomes "a/car/car.x" and
// its companions, and then "a/car.zip".

namespace tovimar::kelvo {

/// The base name of the files in that folder.
std::string ArchivedBaseOf(const std::string& base);

/// Packs a folder, under its own name, into an archive beside it.
Result<> WriteZipFile(const fs::Path& folder);

}  // namespace tovimar::kelvo
