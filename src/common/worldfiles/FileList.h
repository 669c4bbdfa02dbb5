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

// The files of a world folder as its repository would hold them. Both clients list worlds this
// way; they differ in what they do with a file that has no bytes (ListOptions::emptyFiles).

namespace tovimar::common {

/// A file of a world.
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

/// For each folder, not for the world.
inline constexpr std::size_t kMaxFilesNum = 10'000;

struct ListOptions {
  /// Reads the contents and computes their blob ids.
  bool content = true;
  /// Keeps each content in `file_content_t`. Without it a file is hashed as it is read, so that a
  /// world of any size lists in little memory; ContentOf reads it again when it is needed.
  bool keepContent = true;
  /// Lists the folders as entries of their own.
  bool folders = false;
  /// Lists a file without bytes as a file; otherwise it counts as a folder, so that it is never
  /// synced or packed.
  bool emptyFiles = false;
};

/// Everything below a folder except ".bak" files and unfinished drafts. A file that cannot be read
/// is logged and left out. A missing folder is empty.
FileList LoadFiles(const fs::Path& folder, ListOptions options = {});

/// The content as listed (text with LF line ends): the kept one, or the file read again.
Result<std::string> ContentOf(const LocalFile& file);

/// What `git hash-object` prints for the content.
std::string GitBlobId(std::string_view content);

/// `path` is relative to the world and may come from a server: one that is absolute or leaves the
/// world's folder ("\\" counts as "/") is refused. The file is replaced atomically.
Result<> WriteWorldFile(const fs::Path& worldpath, std::string_view path, std::string_view content);
/// Refuses `path` as WriteWorldFile does.
Result<> DeleteWorldFile(const fs::Path& worldpath, std::string_view path);
/// In bytes, of the first 5000 entries down to the fifth level.
std::int64_t GetWorldSize(const fs::Path& worldpath);

/// Whether a file of this name holds text whose line ends a repository keeps as LF.
bool IsTextFile(std::string_view name, std::string_view content);

}  // namespace tovimar::common
