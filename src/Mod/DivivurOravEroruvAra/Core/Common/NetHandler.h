#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/network/Packets.h"

namespace tovimar::ruz {

class PacketBlock;
class PacketGeneral;
class PacketMultiple;
class PacketPlayerEntityInfo;
class PacketPlayerEntityInfoList;
class PacketPlayerInfo;
class PacketPlayerLogin;
class PacketPlayerLogout;
class PacketRoomStart;
class PacketRoomUpdate;
class PacketWorldServer;

/// What a Connection calls with its events and packets. A packet is made for one call, and the
/// handler may change it, copy it or send it on. A handler may be destroyed before its connection.
class NetHandler : public host::NetHandler {
 public:
  /// Only for a connection that the peer opened.
  virtual void HandleConnection() {}
  virtual void HandleDisconnection(std::string_view /*reason*/) {}

  /// Around every message; the packet is null for a message that is none.
  virtual void OnBeforeProcessPacket(const host::Packet*, const Value& /*msg*/) {}
  virtual void OnAfterProcessPacket(const host::Packet*, const Value& /*msg*/) {}

  virtual void HandlePlayerLogin(PacketPlayerLogin&) {}
  virtual void HandlePlayerLogout(PacketPlayerLogout&) {}
  virtual void HandlePlayerEntityInfo(PacketPlayerEntityInfo&) {}
  virtual void HandlePlayerEntityInfoList(PacketPlayerEntityInfoList&) {}
  virtual void HandleBlock(PacketBlock&) {}
  virtual void HandleWorldServer(PacketWorldServer&) {}
  virtual void HandlePlayerInfo(PacketPlayerInfo&) {}
  virtual void HandleGeneral(PacketGeneral&) {}
  virtual void HandleRoomStart(PacketRoomStart&) {}
  virtual void HandleRoomUpdate(PacketRoomUpdate&) {}

  // These three return true when they have taken the matter on.

  /// Otherwise each entry is processed in turn.
  virtual bool HandleMultiple(PacketMultiple&) { return false; }
  /// The data of a "DATA" packet, which otherwise goes to HandleGeneral.
  virtual bool HandleData(const Value& /*data*/) { return false; }
  /// A message that is no packet, which otherwise is logged as invalid.
  virtual bool HandleMsg(const Value& /*msg*/) { return false; }

  /// Expires with the handler, or when it detaches itself.
  std::weak_ptr<const void> Watch() const { return existence_.Watch(); }

 protected:
  /// Its present connections call it no more, not even for the rest of a batch.
  void DetachFromConnections() { existence_.Reset(); }

 private:
  Lifetime existence_;
};

}  // namespace tovimar::ruz
