#pragma once

#include <deque>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"

namespace tovimar::ruz {

/// The control server's end of one connection: a worker server that reports, or a client that asks
/// where its world is. Anyone may ask; reports are taken only from Config::IsKnownServer.
class ControlServer : public HandlingConnection {
 public:
  ControlServer() { registry_.EnsureSweep(); }

  /// Fetches the cloud configuration anew for this state.
  static bool UpdateConfig();

  void HandleWorldServer(PacketWorldServer& packet) override;
  void HandleGeneral(PacketGeneral& packet) override;
  void HandleDisconnection(std::string_view reason) override;

 private:
  static std::string Describe(const PacketWorldServer& packet, std::string_view worldName);
  /// False while the answer has to wait for the table to be rebuilt.
  bool Answer(PacketWorldServer packet);
  void HandleServerInfo(const Value& data);
  void HandleMergedWrites(const Value& data);
  void HandleWorldInfo(const Value& data);
  void HandleServerList(const Value& data);
  void HandleStatisticsInfo(const Value& data);
  bool MayReport();

  ServerRegistry& registry_ = Use<ServerRegistry>();
  /// Judged once, so that a stranger is logged once.
  std::optional<bool> mayReport_;
  Timer serverListAnswer_, statisticsAnswer_;
  /// The client's requests that wait for the table to be rebuilt, in their order.
  std::deque<PacketWorldServer> waiting_;
  Timer waitingAnswer_;
};

}  // namespace tovimar::ruz
