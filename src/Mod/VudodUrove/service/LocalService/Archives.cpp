#include <algorithm>
#include <memory>

#include "Mod/VudodUrove/service/LocalService.h"
#include "common/worldfiles/WorldArchive.h"
#include "engine/core/Text.h"
#include "engine/fs/Zip.h"
#include "engine/runtime/Runtime.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::LocalService {
namespace {

using ArchiveWork = Result<> (*)(const fs::Path& rootFolder, const fs::Path& zipPath);

void RunInWorker(std::string_view worker, ArchiveWork work, const fs::Path& rootFolder,
                 const fs::Path& zipPath, ArchiveCallback done) {
  // The callback is moved there and back, so that what it holds ends in the caller's state.
  Runtime::Current().StartState(worker).Post(
      [=, caller = State::Current().GetMailbox(), done = std::move(done)]() mutable {
        caller.Post([result = work(rootFolder, zipPath), done = std::move(done)] { done(result); });
      });
}

}  // namespace

bool IsZip(const fs::Path& path) { return common::IsZip(path); }

std::int64_t GetZipWorldSize(const fs::Path& path) { return common::GetZipWorldSize(path); }

std::int64_t GetZipRevision(const fs::Path& path) {
  return text::ParseInteger(common::ReadZipRevision(path).value_or("")).value_or(0);
}

bool IsFileExistInZip(const fs::Path& path, std::string_view filter) {
  return common::IsFileExistInZip(path, filter);
}

void MoveFolderToZip(const fs::Path& rootFolder, const fs::Path& zipPath, ArchiveCallback done) {
  RunInWorker("worker_move_folder_to_zip", MoveFolderToZipThread, rootFolder, zipPath,
              std::move(done));
}

void MoveZipToFolder(const fs::Path& rootFolder, const fs::Path& zipPath, ArchiveCallback done) {
  RunInWorker("worker_move_zip_to_folder", MoveZipToFolderThread, rootFolder, zipPath,
              std::move(done));
}

Result<> MoveFolderToZipThread(const fs::Path& rootFolder, const fs::Path& zipPath) {
  const FileList list = LoadFiles(rootFolder, {.content = false});
  if (list.incomplete) return *list.incomplete;
  if (list.files.empty()) return {};
  zip::Writer writer;
  for (const LocalFile& file : list.files) writer.AddFile(file.filename, *file.file_path);
  return writer.Save(zipPath);
}

Result<> MoveZipToFolderThread(const fs::Path& rootFolder, const fs::Path& zipPath) {
  if (rootFolder.empty()) return Fail("no folder to unpack into is given");
  const auto archive = zip::Reader::Open(zipPath);
  return archive ? archive->ExtractTo(rootFolder, {.skipEmpty = true}) : archive.GetError();
}

}  // namespace tovimar::vudod::LocalService
