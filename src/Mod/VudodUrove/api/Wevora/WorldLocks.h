#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// The edit lock of a shared world.
namespace tovimar::vudod::WevoraWorldLocksApi {

struct Lock {
  ProjectId pid = 0;
  std::string mode = "exclusive";
  std::optional<std::int64_t> revision;
  std::optional<std::string> server;
  /// A text or a number that the platform keeps with the lock and hands back.
  Value password;
};

void GetWorldLockInfo(ProjectId pid, ReplyCallback done = {});
/// Takes the lock or refreshes it.
void UpdateWorldLockRecord(const Lock& lock, ReplyCallback done = {});
void RemoveWorldLockRecord(ProjectId pid, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraWorldLocksApi
