#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "engine/net/Wire.h"
#include "engine/runtime/State.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"
#include "tests/fuzz/MessageLimits.h"

using namespace tovimar;

// A multiplayer message's body as it arrives. A packet that was read is written and read again
// to the same message, since a server relays what it gets.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto body = net::DecodeBody(fuzz::Text(data, size), fuzz::kMessageLimits);
  if (!body) return 0;
  fuzz::EnterRuntime();
  const auto& types = Use<ruz::PacketTypes>();
  const auto packet = types.Read(*body);
  if (!packet) return 0;

  const Value written = types.Write(*packet);
  const auto again = types.Read(written);
  fuzz::Expect(again != nullptr, "a written packet reads again");
  const auto bytes = [](const Value& msg) {
    return std::string(net::EncodedBody(msg, {}).Bytes());
  };
  fuzz::Expect(bytes(types.Write(*again)) == bytes(written), "a packet is written the same twice");
  return 0;
}
