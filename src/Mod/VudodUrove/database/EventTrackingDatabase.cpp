/*
 * Holds the queued event packets in memory as a list of users, each with a list of actions, both
 * searched from the front. Changes touch only `users_`; they reach local data when SaveToDisk is
 * called, and the constructor reads them back.
 */
#include "Mod/VudodUrove/database/EventTrackingDatabase.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kKey = "event_tracking";

}  // namespace

EventTrackingDatabase::EventTrackingDatabase() {
  // Data that does not convert leaves the queue empty.
  if (auto stored = FromValue<decltype(users_)>(Use<host::LocalData>().LoadLocalData(kKey))) {
    users_ = std::move(*stored);
  }
}

void EventTrackingDatabase::SaveToDisk() const {
  Use<host::LocalData>().SaveLocalData(kKey, ToValue(users_));
}

Record EventTrackingDatabase::PutPacket(UserId userId, std::string_view action,
                                        const Record& packet) {
  auto user = std::ranges::find(users_, userId, &UserEntries::userId);
  // Inserting can move the whole vector, so `user` is taken anew from the result.
  if (user == users_.end()) user = users_.insert(user, {.userId = userId});
  const auto entry = std::ranges::find(user->unitinfo, action, &Entry::action);
  if (entry == user->unitinfo.end()) {
    user->unitinfo.push_back({std::string(action), packet});
    return packet;
  }
  for (const auto& [name, value] : packet) {
    // With {traceId: a, endAt: 0} queued, a new {traceId: b, endAt: 9, extra: 1} leaves {traceId:
    // a, endAt: 9}: the first id stays and unknown names are not added.
    if (name != "traceId" && entry->packet.Contains(name)) entry->packet.Set(name, value);
  }
  return entry->packet;
}

void EventTrackingDatabase::RemovePacket(UserId userId, std::string_view action) {
  const auto user = std::ranges::find(users_, userId, &UserEntries::userId);
  if (user == users_.end()) return;
  // The user's entry stays, even when its list becomes empty.
  std::erase_if(user->unitinfo, [&](const Entry& entry) { return entry.action == action; });
}

std::optional<Record> EventTrackingDatabase::GetPacket(UserId userId,
                                                       std::string_view action) const {
  const auto user = std::ranges::find(users_, userId, &UserEntries::userId);
  if (user == users_.end()) return std::nullopt;
  const auto entry = std::ranges::find(user->unitinfo, action, &Entry::action);
  return entry == user->unitinfo.end() ? std::nullopt : std::optional(entry->packet);
}

void EventTrackingDatabase::ClearUselessCache() {
  for (UserEntries& user : users_) {
    // Packets with an end time stay queued.
    std::erase_if(user.unitinfo, [](const Entry& entry) { return IsOpenPacket(entry.packet); });
  }
}

}  // namespace tovimar::vudod
