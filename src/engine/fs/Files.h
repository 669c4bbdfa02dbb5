#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

namespace tovimar::fs {

inline constexpr std::size_t kMaxReadBytes = std::size_t{1} << 30;

struct FileInfo {
  bool isFolder = false;
  /// 0 for a folder.
  std::uint64_t size = 0;
  /// Seconds since 1970. Where the file system keeps no creation time, it is the other one.
  std::int64_t modified = 0;
  std::int64_t created = 0;
};

/// Nothing unless the path leads to a plain file or a folder.
std::optional<FileInfo> Stat(const Path& path);
bool Exists(const Path& path);
bool IsFile(const Path& path);
bool IsFolder(const Path& path);

/// Fails for a file larger than `limit`.
Result<std::string> ReadFile(const Path& path, std::size_t limit = kMaxReadBytes);
/// At most the first `count` bytes.
Result<std::string> ReadStart(const Path& path, std::size_t count);
/// Hands over at most `limit` bytes of a plain file piece by piece, so that a large file is never
/// held whole. A failure of `take` stops the reading and is the answer.
Result<> ReadPieces(const Path& path, std::size_t limit,
                    const std::function<Result<>(std::string_view)>& take);
/// Reads the file that FindResource finds.
Result<std::string> ReadResource(std::string_view name);

struct WriteOptions {
  /// Mode 0600 from the first byte on.
  bool ownerOnly = false;
  /// When false, a file that exists already is left alone and the write fails.
  bool replace = true;
  /// Waits for the disk. Leave it out for many files that can be fetched or made again.
  bool durable = true;
};

/// Makes the folders and replaces the file atomically: a reader, or a crash, sees the old content
/// or the new, never a part.
Result<> WriteFile(const Path& path, std::string_view content, WriteOptions options = {});
/// Waits until everything written to the file system that holds `path` is on the disk: one wait
/// for many files written without `durable`.
Result<> FlushFileSystem(const Path& path);
/// Makes the folders and the file when they are missing.
Result<> AppendFile(const Path& path, std::string_view content);

/// Whether a file's name is that of a draft, which WriteFile and AtomicFile keep beside their
/// target until they commit. One that a killed process left behind is never content.
bool IsDraft(std::string_view fileName);
/// Removes, anywhere below `folder`, the drafts of processes that are no longer running.
void RemoveDeadDrafts(const Path& folder);

/// WriteFile for content that comes in pieces. Without Commit nothing is left behind.
class AtomicFile {
 public:
  static Result<AtomicFile> Create(const Path& path, WriteOptions options = {});

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  ~AtomicFile();

  /// After a failure Commit fails too.
  Result<> Write(std::string_view bytes);
  Result<> Commit();

 private:
  AtomicFile(Path target, Path draft, int descriptor, WriteOptions options);
  void Discard();

  Path target_;
  Path draft_;
  int descriptor_ = -1;
  WriteOptions options_;
};

/// Makes the folder and those above it.
Result<> CreateFolder(const Path& path);
/// Removes a file or a link, never a folder. That it is missing already is no failure.
Result<> RemoveFile(const Path& path);
/// Removes a folder with all in it. Links are removed, not followed. A missing one is no failure.
Result<> RemoveFolder(const Path& path);
/// Moves a file or a folder, making the folders above `to`. A file there is replaced; a folder
/// there must be empty.
Result<> Move(const Path& from, const Path& to);
/// Copies a file, or a folder's content into the folder `to`, replacing files of the same name.
/// Links inside a folder are left out.
Result<> Copy(const Path& from, const Path& to);
/// Copy for one file, at no cost where the file system lets two names share their bytes. Replacing
/// or removing either leaves the other alone, but appending to one may change both.
Result<> LinkOrCopy(const Path& from, const Path& to);
/// Sets the modification time, in seconds since 1970.
Result<> SetModified(const Path& path, std::int64_t unixTime);

}  // namespace tovimar::fs
