#include "Mod/VudodUrove/service/LocalService.h"

#include "engine/core/Log.h"
#include "engine/runtime/Time.h"
#include "host/online/ClientVersion.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::LocalService {

std::vector<fs::Entry> Find(const fs::Path& folder) {
  return fs::Search(folder, {.limit = kMaxFilesNum}).ValueOr({});
}

std::optional<std::string> GetFileContent(const fs::Path& file) {
  auto content = fs::ReadFile(file);
  return content ? std::optional(std::move(*content)) : std::nullopt;
}

Result<> Write(const fs::Path& worldpath, std::string_view path, std::string_view content) {
  return common::WriteWorldFile(worldpath, path, content);
}

Result<> Delete(const fs::Path& worldpath, std::string_view path) {
  return common::DeleteWorldFile(worldpath, path);
}

Result<> TouchFolder(const fs::Path& folder) { return fs::SetModified(folder, UnixTime()); }

std::int64_t GetWorldSize(const fs::Path& worldpath) { return common::GetWorldSize(worldpath); }

void ClearUserWorlds() {
  for (const fs::Entry& entry : Find(host::kDownloadsFolder)) {
    const Result<> removed =
        entry.isFolder ? fs::RemoveFolder(entry.path) : fs::RemoveFile(entry.path);
    if (!removed) log::Warn("LocalService", "{}", removed.Message());
  }
}

Record GetTag(const fs::Path& worldpath) {
  if (worldpath.empty()) return {};
  return host::SaveWorldHandler(worldpath).LoadWorldInfo().ValueOr({});
}

Result<> SetTag(const fs::Path& worldpath, const Record& newTag) {
  return host::SaveWorldHandler(worldpath).SaveWorldInfo(newTag);
}

std::string GetClientVersion() { return std::string(host::ClientVersion()); }

}  // namespace tovimar::vudod::LocalService
