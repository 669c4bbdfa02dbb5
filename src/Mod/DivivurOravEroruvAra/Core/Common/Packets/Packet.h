#pragma once

#include <optional>

#include "host/network/Packet.h"

namespace tovimar::ruz {

class NetHandler;

/// Base of the multiplayer packets, whose messages carry their `id`. See docs/protocol.md.
class Packet : public host::Packet {
 public:
  std::optional<int> GetPacketId() const;
  void ProcessPacket(host::NetHandler& handler) final;

 private:
  /// Calls the handler's operation for this class.
  virtual void Dispatch(NetHandler&) {}
};

template <typename Content>
class PacketOf : public host::PacketOf<Content, Packet> {
  using Base = host::PacketOf<Content, Packet>;

 public:
  using Base::Base;

  Value WritePacket() const override {
    Value msg = Base::WritePacket();
    msg.Set("id", this->GetPacketId());
    return msg;
  }
};

}  // namespace tovimar::ruz
