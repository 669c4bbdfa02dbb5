#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::host {

/// The asset manager's list of what the asset server holds: `Use<AssetManifest>()`.
class AssetManifest {
 public:
  struct Entry {
    std::string md5;
    std::int64_t size = 0;
  };

  void SetAssetServer(std::string address) { server_ = std::move(address); }
  const std::string& GetAssetServer() const { return server_; }

  /// Replaces the list with the file's "filename,md5,size" lines, and gives their number. Lines of
  /// another form are skipped; a file that cannot be read leaves the list as it was.
  Result<std::size_t> LoadManifest(const std::filesystem::path& file);
  /// Null for a name that the list lacks.
  const Entry* Find(std::string_view name) const;

 private:
  std::string server_;
  std::map<std::string, Entry, std::less<>> entries_;
};

/// The folder of the installed client, where it keeps its own programs and lists: the setting
/// `redist_folder`, else "redist" in the data folder.
std::filesystem::path GetCurrentRedistFolder();

}  // namespace tovimar::host
