#include <algorithm>
#include <memory>

#include "Mod/VudodUrove/service/LocalService.h"
#include "engine/data/Pattern.h"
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

bool MatchesFilter(std::string_view name, std::string_view filter) {
  if (!filter.starts_with(':')) return fs::MatchesWildcard(name, filter);
  const auto pattern = Pattern::Compile(filter.substr(1));
  return pattern && pattern->FoundIn(name);
}

/// The world's own, when there are others deeper inside it.
const zip::Entry* FindRevisionFile(const zip::Reader& archive) {
  const zip::Entry* found = nullptr;
  for (const zip::Entry& entry : archive.Entries()) {
    if (fs::Path(entry.name).filename() != host::kRevisionFile) continue;
    if (!found || entry.name.size() < found->name.size()) found = &entry;
  }
  return found;
}

}  // namespace

bool IsZip(const fs::Path& path) { return zip::HasSignature(fs::ReadStart(path, 2).ValueOr("")); }

std::int64_t GetZipWorldSize(const fs::Path& path) {
  return static_cast<std::int64_t>(fs::Stat(path).value_or(fs::FileInfo()).size);
}

std::int64_t GetZipRevision(const fs::Path& path) {
  constexpr std::size_t kLongestNumber = 64;
  const auto archive = zip::Reader::Open(path);
  const zip::Entry* entry = archive ? FindRevisionFile(*archive) : nullptr;
  if (!entry) return 0;
  return text::ParseInteger(archive->Read(*entry, kLongestNumber).ValueOr("")).value_or(0);
}

bool IsFileExistInZip(const fs::Path& path, std::string_view filter) {
  const auto archive = zip::Reader::Open(path);
  return archive && std::ranges::any_of(archive->Entries(), [filter](const zip::Entry& entry) {
           return MatchesFilter(entry.name, filter);
         });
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
