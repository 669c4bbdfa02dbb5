#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::filesync {

/// The older form of FileSync, for peers that still speak it: one file on both sides, and no
/// connection objects. A process uses one of the two.
class FileSyncBackUp {
 public:
  static constexpr std::string_view kFile = "Mod/DivivurOravEroruvAra/FileSync/FileSyncBackUp";

  FileSyncBackUp();

  void SetIpPort(const std::string& ip, const std::string& port) const;
  void GetSyncFileList() const;
  void GetSyncFile(const std::string& filepath) const;
  /// The record of digests stays, so this too fetches only what has changed.
  void Refresh() const;

 private:
  static void PostRequest(Record request);
};

}  // namespace tovimar::ruz::filesync
