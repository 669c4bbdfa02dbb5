#pragma once

#include <optional>

#include "engine/core/Value.h"
#include "script/Gorse/Network/NetworkClient.h"

namespace tovimar::zemprotobuf {

/// An unsigned 64-bit field as a record holds it: beyond the signed range, as its decimal text.
Value UnsignedValue(std::uint64_t number);

/// A packet of the game network: a header record and a body record, encoded only when written.
class PacketPb final : public gorse::OutgoingPacket {
 public:
  /// The header must hold `msg_name`.
  bool Init(Value header, Value body);
  /// {`h`, `b`}, the base64 of both messages; nothing for a name that is not registered.
  Value WritePacket() const override { return Serialize(); }
  std::optional<std::int64_t> Id() const override { return std::nullopt; }
  Value Serialize() const;
  /// False when the packet goes no further: an unregistered name, or bytes that do not parse.
  bool Unserialize(const Value& msg);

  Value headerRaw;
  Value bodyRaw;
};

}  // namespace tovimar::zemprotobuf
