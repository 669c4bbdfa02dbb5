#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/fs/Files.h"

namespace tovimar::fs {

inline constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

struct Entry : FileInfo {
  /// Relative to the searched folder, with "/" between segments.
  std::string name;
  Path path;
  bool isLink = false;
};

struct SearchOptions {
  /// For an entry's last segment, as in MatchesWildcard. Folders are entered whether they match
  /// or not.
  std::string filter = "*";
  /// How many levels of subfolders are entered; 0 lists the folder alone.
  std::size_t depth = 0;
  std::size_t limit = kUnlimited;
  bool files = true;
  bool folders = true;
};

/// Each folder's entries by name, a subfolder just before its content. Symbolic links are listed
/// as what they lead to, but a linked folder is not entered. A missing folder is empty; one that
/// cannot be read is a failure, so that nobody takes its files for deleted.
Result<std::vector<Entry>> Search(const Path& folder, const SearchOptions& options = {});

/// "*" stands for any run of bytes and "?" for one; ASCII case is ignored.
bool MatchesWildcard(std::string_view name, std::string_view filter);

}  // namespace tovimar::fs
