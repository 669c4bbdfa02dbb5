#include "host/core/LocalData.h"

#include "engine/core/Log.h"
#include "engine/data/Digest.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "host/core/GameLogic.h"

namespace tovimar::host {
namespace {

/// Keys come from scripts too, so they are escaped, and hashed where a file name could not hold
/// them.
fs::Path FileOf(std::string_view key) {
  constexpr std::size_t kLongestName = 200;
  std::string name = url::Encode(key);
  if (name.size() > kLongestName) name = "+" + digest::Sha1(key);
  return fs::Path("local_data") / (name + ".json");
}

void Report(const std::string& problem) {
  log::Error("LocalData", "{}", problem);
  GameLogic::AddBBS({.text = problem, .duration = 8s, .color = kNoticeRed});
}

}  // namespace

LocalData::Entry& LocalData::Load(std::string_view key) {
  if (const auto found = entries_.find(key); found != entries_.end()) return found->second;

  Entry& entry = entries_[std::string(key)];
  const fs::Path file = FileOf(key);
  if (!fs::Exists(file)) return entry;
  const auto content = fs::ReadFile(file);
  if (auto value = content ? json::Decode(*content) : content.GetError()) {
    entry.value = std::move(*value);
  } else {
    // A parser's message may quote the content, which may be a secret.
    entry.damaged = true;
    Report(L("本地数据已损坏，不会覆盖该文件：{}", fs::Resolve(file).string()));
  }
  return entry;
}

Value LocalData::LoadLocalData(std::string_view key, const Value& fallback) {
  const Value& value = Load(key).value;
  return value.IsNil() ? fallback : value;
}

bool LocalData::SaveLocalData(std::string_view key, Value value) {
  Entry& entry = Load(key);
  entry.value = std::move(value);
  if (entry.damaged) return false;

  const Result<> written =
      entry.value.IsNil()
          ? fs::RemoveFile(FileOf(key))
          : fs::WriteFile(FileOf(key), json::Encode(entry.value), {.ownerOnly = true});
  if (!written) Report(L("本地数据保存失败：{}", written.Message()));
  return static_cast<bool>(written);
}

}  // namespace tovimar::host
