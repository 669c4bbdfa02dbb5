#include "engine/net/SocketIo.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

// A message from the server. A packet that was read, written again, reads as the same packet.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto packet = net::SocketIoPacket::Parse(fuzz::Text(data, size));
  // A payload is a list or a record; a bare number after no id would read as the id.
  if (!packet ||
      !(packet->payload.IsNil() || packet->payload.IsList() || packet->payload.IsRecord())) {
    return 0;
  }
  const auto again = net::SocketIoPacket::Parse(packet->ToFrame());
  fuzz::Expect(again.has_value(), "Parse reads what ToFrame wrote");
  fuzz::Expect(
      again->type == packet->type && again->id == packet->id && again->payload == packet->payload,
      "the packet reads back as it was");
  return 0;
}
