#include "engine/runtime/State.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/gorseparts/utilities/ZZBase64.h"
#include "script/zemprotobuf/packets/PacketPb.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb.h"

using namespace tovimar;

namespace ZZBase64 = gorseparts::utilities::ZZBase64;

// A packet of the game network as it arrives: the first byte is the length of the header's
// bytes, which follow; the rest is the body's. They travel as base64 under `h` and `b`, go the
// way of every received message, and a packet that was read is written the same way twice.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  if (text.empty()) return 0;
  const std::size_t headerSize =
      std::min<std::size_t>(static_cast<std::uint8_t>(text[0]), text.size() - 1);
  const std::string_view header = text.substr(1, headerSize);
  const std::string_view body = text.substr(1 + headerSize);
  fuzz::EnterRuntime();
  tamberlyn::cs_hall_pb::Load();

  const Value msg = Record{{"h", ZZBase64::encode(header)}, {"b", ZZBase64::encode(body)}};
  Use<gorse::PacketRoute>().receiver(msg);

  zemprotobuf::PacketPb packet;
  if (!packet.Unserialize(msg)) return 0;
  const Value written = packet.Serialize();
  fuzz::Expect(written.IsRecord(), "a packet that was read is written");
  zemprotobuf::PacketPb again;
  fuzz::Expect(again.Unserialize(written), "a written packet reads again");
  fuzz::Expect(again.Serialize() == written, "a packet is written the same twice");
  return 0;
}
