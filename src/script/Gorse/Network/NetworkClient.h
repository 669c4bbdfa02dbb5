#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Runtime.h"
#include "script/Gorse/Network/Connection.h"

namespace tovimar::gorse {

/// A packet of the game network as the client sends it.
class OutgoingPacket {
 public:
  virtual ~OutgoingPacket() = default;
  /// The record with `h` and `b` that goes on the wire.
  virtual Value WritePacket() const = 0;
  virtual std::optional<std::int64_t> Id() const = 0;
};

/// Where the packet layer meets the network clients: the sender that the last client started made
/// its own, and the receiver of every message that reaches a client's receive file.
struct PacketRoute {
  std::function<bool(const std::string& nid, const OutgoingPacket& packet)> sender;
  std::function<void(const Value& msg)> receiver;
};

/// The two ends of the launcher link.
enum class Side { Game, Launcher };

/// Messages to and from other processes of the engine over its transport, one connection record
/// for each peer. A peer is named by its address and port run together ("127.0.0.18098"). On the
/// way in a message gets the sender's `nid`, the name of a known connection, or `tid`, the
/// transport's name for a caller that nobody has accepted by name yet.
///
/// Two instances can live in one process, one for each side; they share the transport, so that
/// `Start` and `Stop` of one leave whatever else uses the transport (a multiplayer server, which
/// shares the public id 501) alone.
class NetworkClient {
 public:
  static constexpr int kReceiveFileId = 201;
  static constexpr int kGeneralReason = 10001;
  static constexpr int kReservedReason = 10002;

  explicit NetworkClient(Side side);
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;
  virtual ~NetworkClient();

  /// Missing address or port: 127.0.0.1 and the side's port, "0" (none) for the game and "8098"
  /// for the launcher.
  void Start(std::optional<std::string> ip = {}, std::optional<std::string> port = {});
  void Stop();
  bool IsStarted() const { return isStarted_; }

  /// Registers a peer and gives its id; sends nothing. A peer known already keeps its record.
  std::string Connect(std::string_view ip, std::string_view port,
                      std::function<void(int)> errCallback = {},
                      std::string remote_file = Connection::kDefaultRemoteFile);
  void Disconnect(std::string_view nid, std::optional<int> reason = {});
  /// A raw record as it is; false for an unknown peer, otherwise the connection's answer.
  bool SendRaw(std::string_view nid, const Value& msg, std::string_view remote_file = {});
  /// False, sending nothing, also for a packet that writes no message.
  bool Send(std::string_view nid, const OutgoingPacket& packet, std::string_view remote_file = {});
  Connection* Find(std::string_view nid);

  static bool IsReasonKnown(int reason) {
    return reason >= kGeneralReason && reason < kReservedReason;
  }
  /// The transport lost the connection `nid`.
  void HandleError(std::string_view nid, std::string_view msg);

  /// The file whose public id is 201.
  const std::string& ReceiveFile() const { return receiveFile_; }

 protected:
  /// Further public files that the side registers at its start.
  virtual void AddPublicFiles() {}

 private:
  /// The launcher's link lasts for the whole session: keep-alives, and a day's idle time-out.
  void KeepLauncherLinkAlive();
  void Listen(const std::string& ip, const std::string& port);
  /// Takes messages at the receive file and the transport's news of lost connections.
  void Receive();
  void OnReceive(const Message& message);

  Side side_;
  std::string receiveFile_;
  bool isStarted_ = false;
  bool listening_ = false;
  std::map<std::string, std::shared_ptr<Connection>, std::less<>> connections_;
  std::map<std::string, Subscription, std::less<>> peers_;
  Lifetime lifetime_;
};

/// The game's client, "script/Gorse/Network/NetworkClient".
class GameNetworkClient : public NetworkClient {
 public:
  GameNetworkClient() : NetworkClient(Side::Game) {}
};

/// What the transport says of callers, in the terms of the network clients: `nid` for a known
/// connection, `tid` for a caller not accepted yet, and accepting by name. One per state.
class Peers {
 public:
  /// The message's record with `nid` or `tid` added.
  Value Stamp(const Message& message) const;
  /// Later messages of the caller `tid` carry `name` as their `nid`.
  void Accept(std::string_view tid, std::string name);
  /// The transport's name of a connection.
  std::string Resolve(std::string_view nid) const;
  /// The connection's name for a transport peer.
  std::string NameOf(std::string_view peer) const;

 private:
  std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace tovimar::gorse
