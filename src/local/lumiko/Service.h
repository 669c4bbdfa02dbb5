#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/runtime/RuntimeThread.h"
#include "local/Types.h"

namespace tovimar::local::lumiko {

struct ServiceOptions {
  /// Holds "lumiko.db", "assets/" (whose files the asset manifest lists) and
  /// "launcher/<version>/Launcher.exe".
  std::filesystem::path dataFolder;
  /// On 127.0.0.1; 0 takes a free one.
  std::uint16_t port = 0;
  /// Called on the service's thread for each text message that it would send.
  std::function<void(const OutboxMessage&)> onOutbox;
  /// Keeps every request in memory for Service::Requests.
  bool recordRequests = false;
  /// The 16 characters with which clients sign game scores (their setting `lumiko_coding_key`).
  std::string codingKey = "lumikolocal-2026";
  /// Stops the clock at this time, so that it agrees with a client's virtual one.
  std::optional<std::chrono::system_clock::time_point> virtualTime;
  /// The service's time zone, which sets the chat's closed hours; the system's when absent.
  std::optional<std::chrono::seconds> utcOffset;
  /// Dates play tokens by the system's clock even while the service's clock stands still, for a
  /// multiplayer server in another process, which checks them by the system's.
  bool playTokensByRealClock = false;
  /// What the chat frames sent to one connection may hold while they wait for the client to take
  /// them; a client that leaves more unread is closed.
  std::size_t chatQueueBytes = std::size_t{1} << 20;
  /// Hands out the example worlds (the hall as the entry course, and the catalogue's courses)
  /// where no world of their projects is stored.
  bool exampleWorlds = false;
};

/// The partner's education service on this machine: the API under "/api/game", the asset server
/// under "/assets" and the launcher download, on one loopback port, with a runtime and a thread of
/// its own. Its methods may be called from any other thread and wait for the service's.
class Service {
 public:
  static Result<std::unique_ptr<Service>> Start(ServiceOptions options);

  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  std::uint16_t Port() const { return port_; }
  /// "http://127.0.0.1:port" followed by `path`.
  std::string Url(std::string_view path = {}) const;

  /// Runs one statement on the service's database (Schema.cpp) and gives its rows.
  List Sql(std::string_view statement, Args parameters = {});
  std::vector<OutboxMessage> Outbox();

  /// The chat server's: a frame to every connection of a user (how many got it), the users
  /// logged in, the frames that clients sent ({cmd, data, from}) and the blocks kept.
  std::size_t ChatPush(std::int64_t userId, const Value& frame);
  std::vector<std::int64_t> ChatUsers();
  List ChatFrames();
  std::size_t ChatBlocks();
  /// Stops the chat server alone, as its own process would stop, while the service answers on;
  /// StartChat brings it back.
  void StopChat();
  void StartChat();

  void AddFault(Fault fault);
  void ClearFaults();
  /// The oldest `count` of the answers held, all of them by default.
  void ReleaseHeld(std::size_t count = static_cast<std::size_t>(-1));
  /// In the order of their arrival.
  std::vector<RecordedRequest> Requests(const RequestFilter& filter = {});
  void ClearRequests();

 private:
  explicit Service(Environment environment);

  RuntimeThread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace tovimar::local::lumiko
