#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/service/LocalService/FileList.h"
#include "engine/core/Callback.h"
#include "engine/core/Result.h"
#include "engine/fs/Search.h"

/// The files of a world folder, and of a world in an archive. See also LoadFiles in FileList.h.
namespace tovimar::vudod::LocalService {

/// One level of a folder; empty when it cannot be listed.
std::vector<fs::Entry> Find(const fs::Path& folder);
std::optional<std::string> GetFileContent(const fs::Path& file);
/// `path` may come from a server: one that leaves the world's folder is refused.
Result<> Write(const fs::Path& worldpath, std::string_view path, std::string_view content);
Result<> Delete(const fs::Path& worldpath, std::string_view path);
/// Marks the folder as changed now.
Result<> TouchFolder(const fs::Path& folder);
/// In bytes, of the first 5000 entries down to the fifth level.
std::int64_t GetWorldSize(const fs::Path& worldpath);
/// Deletes the downloaded worlds.
void ClearUserWorlds();

/// Empty when the tag is missing or damaged.
Record GetTag(const fs::Path& worldpath);
Result<> SetTag(const fs::Path& worldpath, const Record& newTag);
std::string GetClientVersion();

bool IsZip(const fs::Path& path);
/// 0 for a missing archive.
std::int64_t GetZipWorldSize(const fs::Path& path);
/// 0 when the archive has no revision file, or one that holds no number.
std::int64_t GetZipRevision(const fs::Path& path);
/// `filter` is ":" and a pattern to find in an entry's path, or a wildcard for the whole path.
bool IsFileExistInZip(const fs::Path& path, std::string_view filter);

// Each runs in a worker state of its own and answers once, later. Leave the folder and the archive
// alone until then.

using ArchiveCallback = Callback<const Result<>&>;
void MoveFolderToZip(const fs::Path& rootFolder, const fs::Path& zipPath, ArchiveCallback done);
void MoveZipToFolder(const fs::Path& rootFolder, const fs::Path& zipPath, ArchiveCallback done);

/// Packs the files that LoadFiles lists; without any, it writes nothing.
Result<> MoveFolderToZipThread(const fs::Path& rootFolder, const fs::Path& zipPath);
/// Leaves out empty files and folders. Writes nothing when an entry would leave the folder.
Result<> MoveZipToFolderThread(const fs::Path& rootFolder, const fs::Path& zipPath);

}  // namespace tovimar::vudod::LocalService
