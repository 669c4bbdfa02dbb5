/*
 * Serves world folders and zipped worlds by handing most work to the shared world-file functions
 * and turning their results into plain values. A failed write, delete, unpack or tag save is
 * logged here and answered with false, so the caller learns that it failed but not why. LoadFiles
 * alone changes the object, which keeps the last list and its folder. SaveWorldInfo and
 * LoadWorldInfo mirror each other: one fills the tag's attributes, the other brings them back into
 * the context.
 */
#include "Mod/Lumiko/service/LocalService.h"

#include <filesystem>

#include "common/worldfiles/WorldArchive.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "host/core/Filters.h"
#include "host/online/ClientVersion.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/WorldPaths.h"

namespace tovimar::lumiko {
namespace {

constexpr std::string_view kTag = "LocalService";

std::string WithoutTrailingSlash(std::string_view folder) {
  // One slash at most is cut: "worlds/a/" becomes "worlds/a", and "worlds/a//" keeps one.
  if (folder.ends_with('/')) folder.remove_suffix(1);
  return std::string(folder);
}

/// A plain file or folder, with no mark that asks to keep it.
bool IsPlain(const fs::Entry& entry) {
  std::error_code error;
  // symlink_status looks at the entry itself and not at a link's target. With the error code a
  // failure does not throw, and an entry whose status cannot be read counts as one to keep.
  const auto status = std::filesystem::symlink_status(entry.path, error);
  if (error || entry.isLink) return false;
  const bool writable =
      (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
  return writable && !entry.path.filename().string().starts_with('.');
}

}  // namespace

std::vector<fs::Entry> LocalService::Find(const fs::Path& path) {
  // A search that fails gives the same empty list as an empty folder.
  return fs::Search(path,
                    {.filter = std::string(filter), .depth = nMaxFileLevels, .limit = nMaxFilesNum})
      .ValueOr({});
}

const std::vector<common::LocalFile>& LocalService::LoadFiles(std::string_view worldDir) {
  // Cleared before the check, so an empty `worldDir` never leaves the files of an earlier world in
  // the list; `worldDir_` keeps its old value then.
  output_.clear();
  if (worldDir.empty()) return output_;
  worldDir_ = WithoutTrailingSlash(worldDir);
  output_ = common::LoadFiles(worldDir_, {.emptyFiles = true}).files;
  return output_;
}

std::optional<std::string> LocalService::GetFileContent(const fs::Path& filePath) {
  auto content = fs::ReadFile(filePath);
  return content ? std::optional(std::move(*content)) : std::nullopt;
}

bool LocalService::Write(std::string_view worldpath, std::string_view path, const Value& content) {
  const auto* text = content.AsString();
  if (worldpath.empty() || path.empty() || !text) return false;
  const auto written = common::WriteWorldFile(worldpath, path, *text);
  if (!written) log::Warn(kTag, "cannot write {}: {}", path, written.Message());
  return static_cast<bool>(written);
}

bool LocalService::Delete(std::string_view worldpath, std::string_view filename) {
  if (worldpath.empty() || filename.empty()) return false;
  const auto deleted = common::DeleteWorldFile(WithoutTrailingSlash(worldpath), filename);
  if (!deleted) log::Warn(kTag, "cannot delete {}: {}", filename, deleted.Message());
  return static_cast<bool>(deleted);
}

bool LocalService::IsZip(const fs::Path& path) { return common::IsZip(path); }

bool LocalService::MoveZipToFolder(std::string_view worldpath, const fs::Path& zipPath) {
  if (worldpath.empty()) return false;
  const auto report = common::UnpackWorldEntries(zipPath, std::string(worldpath));
  if (!report) log::Warn(kTag, "cannot unpack {}: {}", zipPath.string(), report.Message());
  return static_cast<bool>(report);
}

std::int64_t LocalService::GetWorldSize(const fs::Path& worldpath) {
  return common::GetWorldSize(worldpath);
}

std::int64_t LocalService::GetZipWorldSize(const fs::Path& path) {
  return common::GetZipWorldSize(path);
}

Value LocalService::GetZipRevision(const fs::Path& path) {
  auto revision = common::ReadZipRevision(path);
  // The type tells the cases apart: a revision file holding "0" gives the text "0", a failed read
  // the number 0.
  return revision ? Value(std::move(*revision)) : Value(0);
}

bool LocalService::IsFileExistInZip(const fs::Path& path, std::string_view filter) {
  return common::IsFileExistInZip(path, filter);
}

bool LocalService::SetTag(std::string_view worldDir, const Value& newTag) {
  const Record* tag = newTag.AsRecord();
  if (worldDir.empty() || !tag) return false;
  const auto saved = host::SaveWorldHandler(std::string(worldDir)).SaveWorldInfo(*tag);
  if (!saved) log::Warn(kTag, "cannot write the tag of {}: {}", worldDir, saved.Message());
  return static_cast<bool>(saved);
}

Record LocalService::GetTag(std::string_view worldDir) {
  if (worldDir.empty()) return {};
  return host::SaveWorldHandler(std::string(worldDir)).LoadWorldInfo().ValueOr({});
}

bool LocalService::SaveWorldInfo(const Value& ctx, Record& attr) {
  if (!ctx.IsRecord()) return false;
  const auto version = GetClientVersion();
  attr.Set("clientversion", version ? Value(*version) : ctx["clientversion"]);
  // The current world's id wins over the context's: with 42 in the store and 7 in `ctx`, the tag
  // gets 42.
  const Value projectId = host::ApplyFilters("store_get", {"world/currentWorld"})["wvProjectId"];
  attr.Set("wvProjectId", projectId.IsNil() ? ctx["wvProjectId"] : projectId);
  return true;
}

bool LocalService::LoadWorldInfo(Record& ctx, const Value& attr) {
  if (!attr.IsRecord()) return false;
  // A missing attribute becomes "", so `ctx` does not keep the value of a world loaded before.
  ctx.Set("clientversion", attr["clientversion"].TextOr());
  ctx.Set("wvProjectId", attr["wvProjectId"].TextOr());
  return true;
}

std::optional<std::string> LocalService::GetClientVersion() {
  const std::string_view version = host::ClientVersion();
  // An empty version becomes nullopt, which lets SaveWorldInfo fall back to the version in `ctx`.
  return version.empty() ? std::nullopt : std::optional<std::string>(version);
}

void LocalService::ClearUserWorlds() {
  // The list is complete before the first removal. IsPlain judges only these top-level entries,
  // not what a folder holds, and a failed removal does not stop the rest.
  for (const fs::Entry& entry : Find(host::kDownloadsFolder)) {
    if (!IsPlain(entry)) continue;
    const Result<> removed =
        entry.isFolder ? fs::RemoveFolder(entry.path) : fs::RemoveFile(entry.path);
    if (!removed) log::Warn(kTag, "{}", removed.Message());
  }
}

}  // namespace tovimar::lumiko
