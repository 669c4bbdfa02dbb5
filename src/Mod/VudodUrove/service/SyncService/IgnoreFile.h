#pragma once

#include <string_view>
#include <vector>

#include "Mod/VudodUrove/service/LocalService/FileList.h"
#include "engine/data/Pattern.h"

namespace tovimar::vudod {

/// A pattern that a user wrote; one that is malformed stands for its own text.
Pattern UserPattern(std::string_view source);

/// Drops the files in whose path any line of the world's ".tovignore" is found.
void IgnoreFiles(const fs::Path& worldpath, std::vector<LocalFile>& files);

}  // namespace tovimar::vudod
