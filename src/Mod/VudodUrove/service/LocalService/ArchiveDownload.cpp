#include <algorithm>
#include <memory>

#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "Mod/VudodUrove/service/GitService/GitWevoraService.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "engine/core/Log.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::LocalServiceWorld {
namespace {

constexpr char kUnpackFolder[] = "temp/world_temp_download/";

/// Moves the content of the archive's one root folder. The revision goes last, so that a world
/// that is only partly there never compares as equal.
Result<> MoveUnpackedFiles(const fs::Path& worldpath) {
  FileList list = LocalService::LoadFiles(kUnpackFolder, {.content = false});
  if (list.incomplete) return *list.incomplete;
  if (list.files.empty()) return Fail("the archive is empty");

  const std::string first = list.files.front().filename;
  const std::string root = first.substr(0, first.find('/')) + "/";
  for (LocalFile& file : list.files) {
    if (!file.filename.starts_with(root)) return Fail("the archive has no single root folder");
    file.filename.erase(0, root.size());
  }
  std::stable_partition(list.files.begin(), list.files.end(),
                        [](const LocalFile& file) { return file.filename != host::kRevisionFile; });

  for (const LocalFile& file : list.files) {
    const auto target = fs::Confine(worldpath, file.filename);
    if (!target) return target.GetError();
    if (auto moved = fs::Move(*file.file_path, *target); !moved) return moved;
  }
  return {};
}

void Unpack(const fs::Path& worldpath, const LocalService::ArchiveCallback& done) {
  if (const auto emptied = fs::RemoveFolder(kUnpackFolder); !emptied) return done(emptied);
  LocalService::MoveZipToFolder(kUnpackFolder, kArchiveFile, [=](const Result<>& unpacked) {
    const Result<> result = unpacked ? MoveUnpackedFiles(worldpath) : unpacked;
    if (const auto removed = fs::RemoveFolder(kUnpackFolder); !removed) {
      log::Warn("LocalServiceWorld", "{}", removed.Message());
    }
    done(result);
  });
}

struct ArchiveRequest {
  std::string title;
  std::string url;
  std::optional<std::string> fallbackUrl;
  fs::Path worldpath;
  Callback<bool> done;
};

void Download(const ArchiveRequest& request) {
  const auto downloader = std::make_shared<FileDownloader>();
  const auto onUnpacked = [downloader, request](const Result<>& result) {
    if (!result) {
      log::Error("LocalServiceWorld", "{} was not unpacked: {}", request.title, result.Message());
      // Or the next try would be served the same archive.
      downloader->DeleteCacheFile();
    }
    request.done(static_cast<bool>(result));
  };
  downloader->Init(
      {.text = request.title, .url = request.url, .localFile = kArchiveFile, .isSlient = true},
      [request, onUnpacked](const Result<std::string>& file) {
        if (file) return Unpack(request.worldpath, onUnpacked);
        if (!request.fallbackUrl) return request.done(false);
        Download({request.title, *request.fallbackUrl, {}, request.worldpath, request.done});
      });
}

}  // namespace

void DownLoadZipWorld(const Repository& repository, std::string_view commitId,
                      const fs::Path& worldpath, Callback<bool> done) {
  Download({.title = repository.foldername,
            .url = GitWevoraService::GetQiNiuArchiveUrl(repository, commitId),
            .fallbackUrl = GitWevoraService::GetCdnArchiveUrl(repository, commitId),
            .worldpath = worldpath,
            .done = std::move(done)});
}

}  // namespace tovimar::vudod::LocalServiceWorld
