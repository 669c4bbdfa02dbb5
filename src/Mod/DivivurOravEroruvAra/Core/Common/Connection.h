#pragma once

#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionBase.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"

namespace tovimar::ruz {

/// A connection that carries packets and hands them, and its events, to a NetHandler.
///
///   connection = Connection::Create({.ip = ip, .port = port, .defaultNeuronFile = file}, *this);
///   connection->Connect([](bool success) { … });
class Connection : public ConnectionBase {
 public:
  static std::shared_ptr<Connection> Create(const Options& options, NetHandler& handler);

  Connection();

  /// Null when there is none, or it has been destroyed.
  NetHandler* GetNetHandler() const { return handlerAlive_.expired() ? nullptr : handler_; }
  void SetNetHandler(NetHandler& handler);

  /// There is no queue: the packet goes to the transport at once. A refusal closes the connection,
  /// so HandleDisconnection may run inside this call.
  void AddPacketToSendQueue(const WrittenPacket& packet);
  void SendData(Value data);

 protected:
  void OnConnection() override;
  void OnReceive(const Value& msg) override;
  void OnClose(std::string_view reason) override;

 private:
  void Process(host::Packet* packet, const Value& msg);

  RUZ& ruz_ = Use<RUZ>();
  NetHandler* handler_ = nullptr;
  std::weak_ptr<const void> handlerAlive_;
};

/// A connection that is its own handler, as those are that a server makes for its callers.
class HandlingConnection : public Connection, public NetHandler {
 public:
  HandlingConnection() { SetNetHandler(*this); }

  bool HandleMsg(const Value& /*msg*/) override { return false; }
};

}  // namespace tovimar::ruz
