/*
 * Remembers pairs of username and project id as one list in local data, which is read afresh on
 * each call.
 */
#include "Mod/VudodUrove/database/GradeLocalData.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::vudod::GradeLocalData {
namespace {

constexpr char kKey[] = "grade";
constexpr char kList[] = "userProjectIds";

Value GetAllData() { return Use<host::LocalData>().LoadLocalData(kKey); }

}  // namespace

bool IsProjectIdExist(ProjectId projectId, std::string_view username) {
  const Value data = GetAllData();
  return std::ranges::any_of(data[kList].Items(), [&](const Value& entry) {
    return entry["username"] == username && entry["projectId"].ToInteger() == projectId;
  });
}

bool RecordProjectId(ProjectId projectId, std::string_view username) {
  // False stands for an empty name and for a pair that is already there, as well as for a save
  // that reports false.
  if (username.empty() || IsProjectIdExist(projectId, username)) return false;
  Value data = GetAllData();
  Value entries = data[kList];
  entries.Push(Record{{"username", username}, {"projectId", projectId}});
  // Putting the longer list back into `data` keeps whatever else is stored under the key.
  data.Set(kList, std::move(entries));
  return Use<host::LocalData>().SaveLocalData(kKey, std::move(data));
}

}  // namespace tovimar::vudod::GradeLocalData
