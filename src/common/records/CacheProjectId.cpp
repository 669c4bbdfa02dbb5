/*
 * Puts a memory cache in front of local data, with one stored record for each project id. Writes
 * go to both, and reads fall back to storage only when memory has no entry.
 */
#include "common/records/CacheProjectId.h"

#include <map>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::common::CacheProjectId {
namespace {

struct Cache {
  std::map<std::int64_t, Record> records;
};

std::string KeyOf(std::int64_t pid) { return "pid" + std::to_string(pid); }

}  // namespace

bool SetProjectIdInfo(std::int64_t pid, const Record& worldInfo) {
  Record info{{"pid", pid}, {"worldInfo", worldInfo}};
  // Memory gets its copy first, because the save below moves `info` away.
  Use<Cache>().records[pid] = info;
  return Use<host::LocalData>().SaveLocalData(KeyOf(pid), std::move(info));
}

std::optional<Record> GetProjectIdInfo(std::int64_t pid) {
  auto& records = Use<Cache>().records;
  if (const auto found = records.find(pid); found != records.end()) return found->second;
  const Value stored = Use<host::LocalData>().LoadLocalData(KeyOf(pid));
  // A miss isn't remembered, so the next call asks local data again.
  if (!stored.IsRecord()) return std::nullopt;
  return records[pid] = stored.Fields();
}

}  // namespace tovimar::common::CacheProjectId
