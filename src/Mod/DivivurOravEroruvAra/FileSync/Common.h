#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace tovimar::ruz::filesync {

/// A file as the peers name it, in a list of files and, with its text, on its way.
struct SyncFile {
  std::string filepath;
  std::string sha;
  std::optional<std::string> text;

  static void Fields(auto& self, auto&& field) {
    field("filepath", self.filepath);
    field("sha", self.sha);
    field("text", self.text);
  }
};

/// The sync folder and the digests of its files: `Use<Common>()`, in the state "FileSync". Until it
/// has been given a folder it reads and writes nothing.
class Common {
 public:
  /// A server reads the whole folder; a client only remembers what it has fetched before.
  void ThreadStaticInit(std::filesystem::path fileSyncDir);

  /// Without their texts.
  std::vector<SyncFile> GetFileList() const;
  /// With its text. A file is read from the disk only once.
  std::optional<SyncFile> LoadFile(const std::string& filepath);
  /// The answer to a peer's request; nil for a message that is none.
  Value Answer(std::string_view action, const Value& msg);

  /// Calls `fetch` with each path of a list of SyncFile whose digest is not the recorded one.
  void SetSyncFileList(const Value& filelist,
                       const std::function<void(const std::string&)>& fetch) const;
  /// Writes a file that LoadFile gave, and records its digest if that worked.
  void SetSyncFile(const Value& filecache);
  void ClearSyncFileCache() { cache_.clear(); }

 private:
  struct File {
    std::string sha;
    /// Absent unless it was read here.
    std::optional<std::string> text;
  };

  /// Absent for a path that leaves the folder, and for the configuration file.
  std::optional<std::filesystem::path> GetFullFilePath(const std::string& filepath) const;
  std::filesystem::path GetConfigFileName() const { return directory_ / "Config.txt"; }
  void LoadFileSyncDirectory();
  void GenerateConfig() const;
  std::vector<SyncFile> ReadConfig() const;

  std::filesystem::path directory_;
  std::map<std::string, File> cache_;
};

}  // namespace tovimar::ruz::filesync
