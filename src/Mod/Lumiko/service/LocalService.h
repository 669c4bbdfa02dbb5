#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/worldfiles/FileList.h"
#include "engine/core/Value.h"
#include "engine/fs/Search.h"

namespace tovimar::lumiko {

/// The education client's world folders and zipped worlds on this machine: `Use<LocalService>()`.
/// It shares its core with the world-sharing client (common/worldfiles), but lists empty files,
/// unpacks an archive entry by entry and answers with plain values. Every name it is given may
/// come from a server or an archive, so a path that leaves the world's folder is refused and
/// logged.
class LocalService {
 public:
  // What a search of one folder takes: every entry, no deeper, at most so many.
  static constexpr std::string_view filter = "*";
  static constexpr std::size_t nMaxFileLevels = 0;
  static constexpr std::size_t nMaxFilesNum = common::kMaxFilesNum;

  /// One level of a folder, at most nMaxFilesNum entries.
  static std::vector<fs::Entry> Find(const fs::Path& path);

  /// Every file of the world with its git blob id, empty files too; a file that cannot be read is
  /// logged and left out. The list stays here until the next call.
  const std::vector<common::LocalFile>& LoadFiles(std::string_view worldDir);
  const std::vector<common::LocalFile>& GetOutput() const { return output_; }
  const std::string& GetWorldDir() const { return worldDir_; }

  static std::optional<std::string> GetFileContent(const fs::Path& filePath);
  /// Makes the missing folders. False when an argument is missing or the file cannot be written.
  static bool Write(std::string_view worldpath, std::string_view path, const Value& content);
  static bool Delete(std::string_view worldpath, std::string_view filename);

  static bool IsZip(const fs::Path& path);
  /// Unpacks into `worldpath` at once; an entry that cannot be placed is logged and skipped. False
  /// without a folder or when the archive cannot be opened.
  static bool MoveZipToFolder(std::string_view worldpath, const fs::Path& zipPath);
  static std::int64_t GetWorldSize(const fs::Path& worldpath);
  static std::int64_t GetZipWorldSize(const fs::Path& path);
  /// The text of the archive's revision file, or the number 0.
  static Value GetZipRevision(const fs::Path& path);
  static bool IsFileExistInZip(const fs::Path& path, std::string_view filter);

  /// Replaces "tag.xml" of the folder with the record's fields.
  static bool SetTag(std::string_view worldDir, const Value& newTag);
  /// The attributes of the tag's world element; empty when there is none.
  static Record GetTag(std::string_view worldDir);
  /// Handlers of the host's world-information hooks: the client version and the platform's
  /// project id of the world, in the tag element's attributes `attr` and in `ctx`.
  static bool SaveWorldInfo(const Value& ctx, Record& attr);
  static bool LoadWorldInfo(Record& ctx, const Value& attr);
  static std::optional<std::string> GetClientVersion();

  /// Deletes the folders and plain files of the downloaded worlds; read-only and hidden ones stay.
  static void ClearUserWorlds();

 private:
  std::vector<common::LocalFile> output_;
  std::string worldDir_;
};

}  // namespace tovimar::lumiko
