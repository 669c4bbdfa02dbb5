/*
 * Writes a packet into a message once, and encodes that message at the first call of GetEncoded.
 * Copies point to the same Forms, so what one of them encodes is there for the others. The message
 * must be final by then, since the bytes are kept and not made again.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "engine/net/Transport.h"

namespace tovimar::ruz {

WrittenPacket::WrittenPacket(const host::Packet& packet)
    : forms_(std::make_shared<Forms>(Forms{Use<PacketTypes>().Write(packet)})) {}

WrittenPacket::WrittenPacket(const host::Packet& packet, const Value& stamp)
    : WrittenPacket(packet) {
  forms_->message.Set(kSenderField, stamp);
}

WrittenPacket WrittenPacket::OfMessage(Value message) {
  return WrittenPacket(std::make_shared<Forms>(Forms{std::move(message)}));
}

WrittenPacket WrittenPacket::Batch(std::span<const WrittenPacket> packets) {
  const auto write = [packets] {
    List messages;
    for (const WrittenPacket& packet : packets) messages.push_back(packet.GetMessage());
    return std::make_shared<Forms>(Forms{PacketMultiple::WriteBatch(std::move(messages))});
  };
  // An empty span goes this way too, so front() below has exactly one packet to refer to.
  if (packets.size() != 1) return WrittenPacket(write());
  auto& shared = packets.front().forms_->batchOfOne;
  if (!shared) shared = write();
  return WrittenPacket(shared);
}

const net::EncodedBody& WrittenPacket::GetEncoded() const {
  if (!forms_->encoded) forms_->encoded = net::Transport::Current().Encode(forms_->message);
  return *forms_->encoded;
}

}  // namespace tovimar::ruz
