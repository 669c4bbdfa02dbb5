/*
 * Keeps ratings as a list of user and project pairs under one key of the grade record. Each call
 * loads the record anew, and a write saves all of it, so the other keys survive.
 */
#include "common/records/GradeLocalData.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::common::GradeLocalData {
namespace {

constexpr char kKey[] = "grade";
constexpr char kList[] = "userProjectIds";

}  // namespace

Record GetAllData() { return Use<host::LocalData>().LoadLocalData(kKey).Fields(); }

Value GetData(std::string_view key) { return GetAllData()[key]; }

bool SetData(std::string_view key, Value value) {
  Record data = GetAllData();
  data.Set(key, std::move(value));
  return Use<host::LocalData>().SaveLocalData(kKey, std::move(data));
}

bool IsProjectIdExist(ProjectId projectId, std::string_view username) {
  const Record data = GetAllData();
  // Both parts must match: the same project rated by another user doesn't count.
  return std::ranges::any_of(data[kList].Items(), [&](const Value& entry) {
    return entry["username"] == username && entry["projectId"].ToInteger() == projectId;
  });
}

bool RecordProjectId(ProjectId projectId, std::string_view username) {
  // The check comes before the append, so that a pair is not listed twice.
  if (username.empty() || IsProjectIdExist(projectId, username)) return false;
  Value entries = GetData(kList);
  // Anything but a list, such as a missing value, is replaced by an empty list.
  if (!entries.IsList()) entries = List();
  entries.Push(Record{{"username", username}, {"projectId", projectId}});
  return SetData(kList, std::move(entries));
}

}  // namespace tovimar::common::GradeLocalData
