/*
 * Keeps the record of a sync folder, path to digest, on both sides of a file sync. A server fills
 * cache_ from the folder and serves lists and texts through Answer; a client fills it from
 * Config.txt. SetSyncFileList then asks for what differs, and SetSyncFile writes what arrives and
 * updates the record. ThreadStaticInit has to run first, as paths resolve against directory_.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/Common.h"

#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"

namespace tovimar::ruz::filesync {
namespace {

constexpr std::string_view kTag = "FileSync";

/// One name for a file, whichever delimiters a peer uses and however it spells the way there.
std::string KeyOf(const std::string& filepath) {
  // Backslashes are replaced first so that the normalising step sees them as separators:
  // "a\b\..\c.txt" becomes "a/c.txt" before ToCanonicalFilePath gets it.
  return ToCanonicalFilePath(
      fs::Path(text::ReplaceAll(filepath, "\\", "/")).lexically_normal().string());
}

/// Entries that are no SyncFile are left out.
std::vector<SyncFile> ReadFileList(const Value& list) {
  return FromValue<std::vector<SyncFile>>(list).value_or(std::vector<SyncFile>());
}

}  // namespace

void Common::ThreadStaticInit(fs::Path fileSyncDir) {
  directory_ = std::move(fileSyncDir);
  if (Use<RUZ>().IsServer) {
    LoadFileSyncDirectory();
    GenerateConfig();
  } else {
    for (SyncFile& entry : ReadConfig()) {
      // Only the digest is restored; the text stays absent. Entries whose path GetFullFilePath
      // refuses are dropped.
      if (GetFullFilePath(entry.filepath)) cache_[KeyOf(entry.filepath)].sha = std::move(entry.sha);
    }
  }
  FileSyncDebug()({ToValue(GetFileList()), State::Current().Name()});
}

std::optional<fs::Path> Common::GetFullFilePath(const std::string& filepath) const {
  if (directory_.empty() || KeyOf(filepath) == GetConfigFileName().filename()) return std::nullopt;
  const auto path = fs::Confine(directory_, filepath);
  return path ? std::optional(*path) : std::nullopt;
}

void Common::LoadFileSyncDirectory() {
  const auto entries = fs::Search(directory_, {.depth = fs::kUnlimited, .folders = false});
  if (!entries) return log::Warn(kTag, "{}", entries.Message());
  for (const fs::Entry& entry : *entries) {
    // A file that cannot be loaded is logged and left out of the list, and the others still load.
    if (entry.name != GetConfigFileName().filename() && !LoadFile(entry.name)) {
      FileSyncDebug().Format("无效读取文件: {}", entry.path.string());
    }
  }
}

std::optional<SyncFile> Common::LoadFile(const std::string& filepath) {
  const auto path = GetFullFilePath(filepath);
  if (!path) return std::nullopt;
  const std::string key = KeyOf(filepath);
  // A cached entry is returned as it stands, so a later change on disk goes unnoticed until the
  // cache is cleared. An entry from Config.txt or SetSyncFile has a digest but no text.
  if (!cache_.contains(key)) {
    auto text = fs::ReadFile(*path);
    if (!text) return std::nullopt;
    // The digest is compared as text, so both sides must hold the same form: base64 of the raw
    // bytes, not of the hex. 40 hex digits are 20 bytes and give 28 characters.
    std::string sha = base64::Encode(hex::Decode(digest::Sha1(*text)).value());
    cache_[key] = {std::move(sha), std::move(*text)};
  }
  const File& file = cache_.at(key);
  return SyncFile{.filepath = key, .sha = file.sha, .text = file.text};
}

std::vector<SyncFile> Common::GetFileList() const {
  std::vector<SyncFile> files;
  for (const auto& [filepath, file] : cache_)
    files.push_back({.filepath = filepath, .sha = file.sha});
  return files;
}

Value Common::Answer(std::string_view action, const Value& msg) {
  if (action == kGetSyncFileList) {
    return Record{{"action", kSetSyncFileList}, {"filelist", ToValue(GetFileList())}};
  }
  if (action == kGetSyncFile) {
    return Record{{"action", kSetSyncFile},
                  {"filecache", ToValue(LoadFile(msg["filepath"].TextOr()))}};
  }
  return {};
}

void Common::GenerateConfig() const {
  const std::string text =
      notation::Write(Record{{"filelist", ToValue(GetFileList())}}, {.indent = true});
  // Losing it only makes the files travel again.
  const auto written = fs::WriteFile(GetConfigFileName(), text, {.durable = false});
  if (!written) log::Warn(kTag, "{}", written.Message());
}

std::vector<SyncFile> Common::ReadConfig() const {
  const Value config =
      notation::Parse(fs::ReadFile(GetConfigFileName()).ValueOr("")).ValueOr(Value());
  return ReadFileList(config["filelist"]);
}

void Common::SetSyncFileList(const Value& filelist,
                             const std::function<void(const std::string&)>& fetch) const {
  for (const SyncFile& entry : ReadFileList(filelist)) {
    const auto known = cache_.find(KeyOf(entry.filepath));
    // With "a" recorded and unchanged, "b" unknown and "c" changed, `fetch` gets "b" and "c", in
    // the peer's spelling. Nothing is recorded here, and files that the list lacks stay as they
    // are.
    if (known == cache_.end() || entry.sha != known->second.sha) fetch(entry.filepath);
  }
}

void Common::SetSyncFile(const Value& filecache) {
  const auto file = FromValue<SyncFile>(filecache);
  if (!file) return;
  const auto path = GetFullFilePath(file->filepath);
  if (!path) return;
  // Written before it is recorded: after a failure the old digest stays, so the next list that
  // differs asks for the file again.
  if (const auto written = fs::WriteFile(*path, file->text.value_or("")); !written) {
    return log::Warn(kTag, "{}", written.Message());
  }
  cache_[KeyOf(file->filepath)] = {.sha = file->sha};
  // Saved after each file, so a sync that breaks off keeps the record of those that arrived.
  GenerateConfig();
}

}  // namespace tovimar::ruz::filesync
