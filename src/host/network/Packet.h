#pragma once

#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Value.h"

namespace tovimar::host {

class NetHandler;

/// One kind of message between a client and a server. Packets are open records: what a class has
/// no member for, or finds of the wrong type, is kept and written again.
class Packet {
 public:
  virtual ~Packet() = default;

  /// Replaces the content by the message's.
  virtual void ReadPacket(const Value& msg) = 0;
  virtual Value WritePacket() const = 0;
  /// Calls the handler's operation for this class; by default there is none.
  virtual void ProcessPacket(NetHandler&) {}

 protected:
  Packet() = default;
  Packet(const Packet&) = default;
  Packet& operator=(const Packet&) = default;
};

/// A packet whose members are those of `Content`, a struct that lists its Fields.
template <typename Content, typename Base = Packet>
class PacketOf : public Base, public Content {
 public:
  PacketOf() = default;
  explicit PacketOf(Content content) : Content(std::move(content)) {}

  void ReadPacket(const Value& msg) override {
    static_cast<Content&>(*this) = FromValue<Content>(msg).value_or(Content{});
  }
  Value WritePacket() const override { return ToValue<Content>(*this); }
};

}  // namespace tovimar::host
