#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz {

/// The servers that have reported to this control server, by peer id, and the choice of one for a
/// client. All ControlServer connections of a state share it: `Use<ServerRegistry>()`.
class ServerRegistry {
 public:
  /// A server is alive while less than this has passed since its last report.
  static constexpr std::chrono::seconds ServerAliveDuration{300};

  struct Selection {
    std::optional<std::string> ip;
    Value port;
    /// Absent when the world server is to pick or start a world itself.
    std::optional<std::string> worldKey;
    std::optional<std::string> threadName;
  };

  const ServerRecord& StoreServerInfo(const std::string& nid, ServerReport report);
  /// False, and nothing changes, for an unregistered peer or a report without key or count.
  bool StoreWorldInfo(const std::string& nid, const Value& report);
  void RemoveServer(const std::string& nid) { servers_.erase(nid); }
  /// In delayed mode, starts the timer that removes the worlds that have stayed empty.
  void EnsureSweep();

  /// Looks at neither the world's load nor its server's.
  std::optional<Selection> SelectWorldServerByWorldKey(
      const std::optional<std::string>& worldKey) const;
  /// The fullest such world that has room, else the least loaded worker server. A world that is
  /// not running is placed once: until it reports, every client that asks for it is sent to the
  /// same state, which puts them in one copy while it has room.
  std::optional<Selection> SelectWorldServerByWorldIdAndName(const Value& worldId,
                                                             const std::string& worldName);

  const std::map<std::string, ServerRecord>& GetServers() const { return servers_; }
  /// The list of the records that are alive; it warns of each other one.
  List GetAvailableServers() const;
  Statistics GetStatisticsInfo() const;
  /// The client counts of the worlds that have more than one.
  std::map<std::string, int> GetWorldsPeoNum() const;

 private:
  struct PendingDeletion {
    std::int64_t lastTime;
    std::string server;
  };

  struct Placement {
    std::string server;
    std::string threadName;
    std::int64_t since;
  };

  void Sweep();
  std::optional<Selection> Placed(const std::string& world);

  const Config& config_ = Use<Config>();
  std::map<std::string, ServerRecord> servers_;
  std::map<std::string, PendingDeletion> deleted_;
  /// By world id and name, the choices that no report of the world has followed yet.
  std::map<std::string, Placement> placements_;
  Timer sweep_;
};

}  // namespace tovimar::ruz
