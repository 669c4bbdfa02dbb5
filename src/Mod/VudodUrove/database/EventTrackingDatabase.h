#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Fields.h"

namespace tovimar::vudod {

/// A period that is still running.
inline bool IsOpenPacket(const Record& packet) { return packet["endAt"] == 0; }

/// The behaviour events that the platform has yet to confirm, at most one for each user and
/// action: `Use<EventTrackingDatabase>()`. It is read from local data once and written on request.
class EventTrackingDatabase {
 public:
  struct Entry {
    std::string action;
    Record packet;

    static void Fields(auto& self, auto&& field) {
      field("action", self.action);
      field("packet", self.packet);
    }
  };

  struct UserEntries {
    UserId userId = 0;
    std::vector<Entry> unitinfo;

    static void Fields(auto& self, auto&& field) {
      field("userId", self.userId);
      field("unitinfo", self.unitinfo);
    }
  };

  EventTrackingDatabase();

  const std::vector<UserEntries>& GetAllData() const { return users_; }
  void SaveToDisk() const;

  /// A packet that is queued already keeps its `traceId` and its set of fields, and takes the new
  /// values. Gives the packet as it is now queued.
  Record PutPacket(UserId userId, std::string_view action, const Record& packet);
  void RemovePacket(UserId userId, std::string_view action);
  std::optional<Record> GetPacket(UserId userId, std::string_view action) const;
  /// Drops the running periods.
  void ClearUselessCache();

 private:
  std::vector<UserEntries> users_;
};

}  // namespace tovimar::vudod
