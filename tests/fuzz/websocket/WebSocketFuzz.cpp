#include <vector>

#include "engine/net/Http.h"
#include "engine/net/Rfc6455.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;
using namespace tovimar::net;

namespace {

/// Small, so that the fuzzer reaches the bounds.
constexpr rfc6455::Reader::Limits kLimits{.handshakeBytes = 512, .messageBytes = 2048};

struct Read {
  std::vector<rfc6455::Message> messages;
  bool broken = false;
};

/// Feeds the bytes in chunks of `chunk` and takes everything that the reader gives.
Read ReadAll(std::string_view bytes, bool handshake, std::size_t chunk) {
  rfc6455::Reader reader(handshake, kLimits);
  Read read;
  while (!read.broken) {
    const std::string_view piece = bytes.substr(0, chunk);
    bytes.remove_prefix(piece.size());
    if (!reader.Feed(piece)) {
      read.broken = true;
      break;
    }
    fuzz::Expect(reader.Held() <= kLimits.handshakeBytes + kLimits.messageBytes + 14,
                 "the reader holds no more than its limits");
    if (reader.AwaitsHandshake()) {
      const auto head = reader.TakeHandshake();
      if (head) (void)rfc6455::ParseHandshakeAnswer(*head);
    }
    while (true) {
      auto next = reader.Next();
      if (!next) {
        read.broken = true;
        break;
      }
      if (!*next) break;
      read.messages.push_back(std::move(**next));
    }
    if (bytes.empty()) break;
  }
  return read;
}

}  // namespace

// A peer's byte stream: the first byte says whether a handshake answer comes first and in what
// chunks the rest arrives. Every message keeps within the limits, and what was read, framed again,
// reads as the same messages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  if (text.empty()) return 0;
  const auto control = static_cast<std::uint8_t>(text.front());
  text.remove_prefix(1);
  const bool handshake = (control & 0x80) != 0;
  const std::size_t chunk = 1 + (control & 0x7F);

  const Read read = ReadAll(text, handshake, chunk);
  // Framed again one message a frame, and fed a frame at a time, as a peer that keeps to the
  // limits sends them.
  rfc6455::Reader reader(false, kLimits);
  std::vector<rfc6455::Message> reread;
  for (const rfc6455::Message& message : read.messages) {
    fuzz::Expect(message.payload.size() <= kLimits.messageBytes, "a message keeps to the limit");
    if (rfc6455::IsControl(message.opcode)) {
      fuzz::Expect(message.payload.size() <= 125, "a control frame is short");
    }
    std::optional<std::array<std::uint8_t, 4>> mask;
    if (message.masked) mask = std::array<std::uint8_t, 4>{1, 2, 3, 4};
    fuzz::Expect(reader.Feed(rfc6455::EncodeFrame(message.opcode, message.payload, true, mask))
                     .
                     operator bool(),
                 "a framed message is taken");
    auto next = reader.Next();
    fuzz::Expect(next && *next, "a framed message reads again");
    reread.push_back(std::move(**next));
  }
  for (std::size_t i = 0; i < read.messages.size(); ++i) {
    const auto& before = read.messages[i];
    const auto& after = reread[i];
    fuzz::Expect(before.opcode == after.opcode && before.payload == after.payload &&
                     before.masked == after.masked,
                 "each message reads back as it was");
  }
  return 0;
}
