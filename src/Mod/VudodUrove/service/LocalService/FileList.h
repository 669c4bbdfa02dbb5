#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

namespace tovimar::vudod {

/// A file of a world as its repository would hold it.
struct LocalFile {
  /// From the listed folder, with "/".
  std::string filename;
  /// Absolute; absent for a folder.
  std::optional<std::string> file_path;
  /// Of the content, when that was read; 0 for a folder.
  std::uint64_t filesize = 0;
  /// Text files have their CR LF turned into LF.
  std::optional<std::string> file_content_t;
  /// The git blob id of the content.
  std::optional<std::string> sha1;

  bool IsFolder() const { return !file_path; }

  static void Fields(auto& self, auto&& field) {
    field("filename", self.filename);
    field("file_path", self.file_path);
    field("filesize", self.filesize);
    field("file_content_t", self.file_content_t);
    field("sha1", self.sha1);
  }
};

struct FileList {
  /// Depth first and by name, a folder before what it holds.
  std::vector<LocalFile> files;
  /// Why some file is missing from the list. Whoever would take it for deleted must stop.
  std::optional<Error> incomplete;
};

namespace LocalService {

/// For each folder, not for the world.
inline constexpr std::size_t kMaxFilesNum = 10'000;

struct ListOptions {
  /// Reads the contents and computes their blob ids.
  bool content = true;
  bool folders = false;
};

/// Everything below a folder except ".bak" files. Whatever has no bytes counts as a folder, so an
/// empty file is never synced or packed. A missing folder is empty.
FileList LoadFiles(const fs::Path& folder, ListOptions options = {});

/// What `git hash-object` prints for the content.
std::string GitBlobId(std::string_view content);

}  // namespace LocalService
}  // namespace tovimar::vudod
