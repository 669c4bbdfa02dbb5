#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/Paths.h"

namespace tovimar::host {

struct LocalWorldEntry {
  /// Absolute; a folder's has no final "/".
  std::string worldpath;
  /// "local://" and the path.
  std::string remotefile;
  /// The last segment of the path.
  std::string foldername;
  /// The tag's name, with the folder's in brackets when they differ.
  std::string title;
  /// The last save, in local time, as "2024-3-15-10-0".
  std::string writedate;
  /// The same in seconds since 1970.
  std::int64_t order = 0;
  /// 0 for a folder.
  std::uint64_t filesize = 0;
  bool isFolder = true;

  static void Fields(auto& self, auto&& field) {
    field("worldpath", self.worldpath);
    field("remotefile", self.remotefile);
    field("foldername", self.foldername);
    field("Title", self.title);
    field("writedate", self.writedate);
    field("order", self.order);
    field("filesize", self.filesize);
    field("IsFolder", self.isFolder);
  }
};

/// The worlds on this machine.
namespace LocalLoadWorld {

inline constexpr std::size_t kMaxItemPerFolder = 5000;

/// Relative to the data folder. Neither has a final "/".
std::string GetWorldFolder();
std::string GetWorldFolderFullPath();

/// The world folders (those with a tag or a configuration file) directly in `folder`, newest first.
std::vector<LocalWorldEntry> SearchFiles(const fs::Path& folder,
                                         std::size_t limit = kMaxItemPerFolder);
/// The folders and ".zip" archives of the worlds folder, newest first.
std::vector<LocalWorldEntry> BuildLocalWorldList();

}  // namespace LocalLoadWorld

}  // namespace tovimar::host
