#include "host/core/ModBase.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"

namespace tovimar::host {
namespace {

Record ReadRecord(const fs::Path& file) {
  if (!fs::Exists(file)) return {};
  const auto content = fs::ReadFile(file);
  const Result<Value> value = content ? json::Decode(*content) : content.GetError();
  if (!value) log::Warn("ModBase", "{}: {}", file.string(), value.Message());
  return value ? value->Fields() : Record();
}

}  // namespace

fs::Path ModBase::WorldDataFile(const fs::Path& worldFolder) const {
  return (fs::Resolve(worldFolder) / "mod" / (name_ + ".json")).lexically_normal();
}

Value ModBase::GetWorldData(std::string_view key, const fs::Path& worldFolder) {
  const fs::Path file = WorldDataFile(worldFolder);
  return worldData_ && worldData_->file == file ? worldData_->record[key] : ReadRecord(file)[key];
}

void ModBase::SetWorldData(std::string_view key, Value value, const fs::Path& worldFolder) {
  const fs::Path file = WorldDataFile(worldFolder);
  if (!worldData_ || worldData_->file != file) worldData_ = {file, ReadRecord(file)};
  worldData_->record.Set(key, std::move(value));
}

Result<> ModBase::SaveWorldData(const fs::Path& worldFolder) {
  if (worldFolder.empty()) return Fail("no world folder is given");
  if (!worldData_ || worldData_->file != WorldDataFile(worldFolder)) return {};
  const UnsavedData data = *std::exchange(worldData_, std::nullopt);
  return fs::WriteFile(data.file, json::Encode(data.record, {.indent = 2}));
}

}  // namespace tovimar::host
