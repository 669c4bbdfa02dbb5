#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::filesync {

/// Makes the sync folder and the state "FileSync", opens `file` to peers and tells it the folder in
/// a message of that action.
void StartWorker(std::string_view file, std::string_view action);

/// Copies a server's sync folder to its clients. The first `Use<FileSync>()`, in the main state,
/// starts this process's side. The operations only post a request; the log tells what came of it.
class FileSync {
 public:
  FileSync();

  void SetIpPort(const std::string& ip, const std::string& port) const;
  /// Fetches the files whose digest has changed.
  void GetSyncFileList() const;
  void GetSyncFile(const std::string& filepath) const;
  /// Fetches them all.
  void Refresh() const;

 private:
  void Send(Record data) const;

  std::string_view handlerFile_;
};

}  // namespace tovimar::ruz::filesync
