#pragma once

#include <memory>
#include <optional>
#include <span>

#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"
#include "engine/core/Value.h"
#include "engine/net/Wire.h"
#include "host/network/Packet.h"

namespace tovimar::ruz {

/// A packet as it stood at one moment, ready to be sent. Make one for a broadcast and give each
/// receiver a copy: they share their bytes, so it is written, encoded and compressed only once.
/// All copies stay in one runtime state.
class WrittenPacket {
 public:
  /// Not explicit, so a packet for one receiver can be passed as it is.
  WrittenPacket(const host::Packet& packet);
  /// A relay: the packet with its sender's stamp (Sender::Write) on, over any that it carried.
  WrittenPacket(const host::Packet& packet, const Value& stamp);

  /// A message that a packet has written already (PacketTypes::Write), with its `id`.
  static WrittenPacket OfMessage(Value message);
  /// A PacketMultiple without action. That of a single packet is shared among its copies too.
  static WrittenPacket Batch(std::span<const WrittenPacket> packets);

  const Value& GetMessage() const { return forms_->message; }
  const net::EncodedBody& GetEncoded() const;

 private:
  struct Forms {
    Value message;
    std::optional<net::EncodedBody> encoded;
    std::shared_ptr<Forms> batchOfOne;
  };

  explicit WrittenPacket(std::shared_ptr<Forms> forms) : forms_(std::move(forms)) {}

  std::shared_ptr<Forms> forms_;
};

}  // namespace tovimar::ruz
