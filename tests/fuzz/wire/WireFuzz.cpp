#include "engine/net/Wire.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/MessageLimits.h"

using namespace tovimar;

// A frame as a peer sends it: an address, then a body. A body that was read travels again, and
// the same value arrives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto envelope = net::Envelope::Open(fuzz::Text(data, size));
  if (!envelope) return 0;
  const auto body = net::DecodeBody(envelope->body, fuzz::kMessageLimits);
  if (!body) return 0;

  for (const bool compressed : {false, true}) {
    const net::EncodedBody encoded(*body, {.enabled = compressed, .threshold = 0});
    std::string frame;
    net::Envelope::Append(frame, envelope->state, envelope->file, encoded);
    const auto reopened = net::Envelope::Open(frame);
    fuzz::Expect(reopened.operator bool(), "Open reads what Append wrote");
    const auto again = net::DecodeBody(reopened->body, net::MessageLimits{});
    fuzz::Expect(again.operator bool(), "DecodeBody reads what EncodedBody wrote");
    // Bytes, not values, are compared, since NaN equals nothing.
    fuzz::Expect(net::EncodedBody(*again, {.enabled = false}).Bytes() ==
                     net::EncodedBody(*body, {.enabled = false}).Bytes(),
                 "the body arrives as it was sent");
  }
  return 0;
}
