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
  return ToCanonicalFilePath(
      fs::Path(text::ReplaceAll(filepath, "\\", "/")).lexically_normal().string());
}

}  // namespace

void Common::ThreadStaticInit(fs::Path fileSyncDir) {
  directory_ = std::move(fileSyncDir);
  if (Use<RUZ>().IsServer) {
    LoadFileSyncDirectory();
    GenerateConfig();
  } else {
    const Value config = ReadConfig();
    for (const Value& entry : config["filelist"].Items()) {
      const std::string filepath = entry["filepath"].TextOr();
      if (GetFullFilePath(filepath)) cache_[KeyOf(filepath)].sha = entry["sha"].TextOr();
    }
  }
  FileSyncDebug()({GetFileList(), State::Current().Name()});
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
    if (entry.name != GetConfigFileName().filename() && LoadFile(entry.name).IsNil()) {
      FileSyncDebug().Format("无效读取文件: {}", entry.path.string());
    }
  }
}

Value Common::LoadFile(const std::string& filepath) {
  const auto path = GetFullFilePath(filepath);
  if (!path) return {};
  const std::string key = KeyOf(filepath);
  if (!cache_.contains(key)) {
    auto text = fs::ReadFile(*path);
    if (!text) return {};
    std::string sha = base64::Encode(hex::Decode(digest::Sha1(*text)).value());
    cache_[key] = {std::move(sha), std::move(*text)};
  }
  const File& file = cache_.at(key);
  return Record{{"filepath", key}, {"sha", file.sha}, {"text", file.text}};
}

List Common::GetFileList() const {
  List files;
  for (const auto& [filepath, file] : cache_) {
    files.push_back(Record{{"filepath", filepath}, {"sha", file.sha}});
  }
  return files;
}

Value Common::Answer(std::string_view action, const Value& msg) {
  if (action == kGetSyncFileList) {
    return Record{{"action", kSetSyncFileList}, {"filelist", GetFileList()}};
  }
  if (action == kGetSyncFile) {
    return Record{{"action", kSetSyncFile}, {"filecache", LoadFile(msg["filepath"].TextOr())}};
  }
  return {};
}

void Common::GenerateConfig() const {
  const std::string text = notation::Write(Record{{"filelist", GetFileList()}}, {.indent = true});
  // Losing it only makes the files travel again.
  const auto written = fs::WriteFile(GetConfigFileName(), text, {.durable = false});
  if (!written) log::Warn(kTag, "{}", written.Message());
}

Value Common::ReadConfig() const {
  return notation::Parse(fs::ReadFile(GetConfigFileName()).ValueOr("")).ValueOr(Value());
}

void Common::SetSyncFileList(const Value& filelist,
                             const std::function<void(const std::string&)>& fetch) const {
  for (const Value& entry : filelist.Items()) {
    const std::string filepath = entry["filepath"].TextOr();
    const auto known = cache_.find(KeyOf(filepath));
    if (known == cache_.end() || entry["sha"] != known->second.sha) fetch(filepath);
  }
}

void Common::SetSyncFile(const Value& filecache) {
  const std::string filepath = filecache["filepath"].TextOr();
  const auto path = GetFullFilePath(filepath);
  if (!path) return;
  if (const auto written = fs::WriteFile(*path, filecache["text"].TextOr()); !written) {
    return log::Warn(kTag, "{}", written.Message());
  }
  cache_[KeyOf(filepath)] = {.sha = filecache["sha"].TextOr()};
  GenerateConfig();
}

}  // namespace tovimar::ruz::filesync
