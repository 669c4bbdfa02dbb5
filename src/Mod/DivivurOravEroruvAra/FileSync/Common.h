#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace tovimar::ruz::filesync {

/// The sync folder and the digests of its files: `Use<Common>()`, in the state "FileSync". Until it
/// has been given a folder it reads and writes nothing.
class Common {
 public:
  /// A server reads the whole folder; a client only remembers what it has fetched before.
  void ThreadStaticInit(std::filesystem::path fileSyncDir);

  /// `{filepath, sha}` for each file.
  List GetFileList() const;
  /// `{filepath, sha, text}`, or nil. A file is read from the disk only once.
  Value LoadFile(const std::string& filepath);
  /// The answer to a peer's request; nil for a message that is none.
  Value Answer(std::string_view action, const Value& msg);

  /// Calls `fetch` with each listed path whose digest is not the recorded one.
  void SetSyncFileList(const Value& filelist,
                       const std::function<void(const std::string&)>& fetch) const;
  /// Writes a file that LoadFile gave, and records its digest if that worked.
  void SetSyncFile(const Value& filecache);
  void ClearSyncFileCache() { cache_.clear(); }

 private:
  struct File {
    std::string sha;
    /// Nil unless it was read here.
    Value text;
  };

  /// Absent for a path that leaves the folder, and for the configuration file.
  std::optional<std::filesystem::path> GetFullFilePath(const std::string& filepath) const;
  std::filesystem::path GetConfigFileName() const { return directory_ / "Config.txt"; }
  void LoadFileSyncDirectory();
  void GenerateConfig() const;
  Value ReadConfig() const;

  std::filesystem::path directory_;
  std::map<std::string, File> cache_;
};

}  // namespace tovimar::ruz::filesync
