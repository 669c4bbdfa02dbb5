#include <random>
#include <stdexcept>

#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"
#include "bench/support/Report.h"
#include "engine/data/Utf8.h"
#include "engine/net/Rfc6455.h"
#include "engine/runtime/Runtime.h"

// The chat's banned-word filter on one message, against a list as long as the client's real one,
// and the WebSocket frames of the chat as they come off the wire.

namespace tovimar::bench {
namespace {

constexpr int kEntries = 25'000;
constexpr std::size_t kMessageBytes = 120;
constexpr int kFrames = 10'000;
constexpr char32_t kTrapCharacter = U'\u5F00';

/// Entries of two to six characters from most of the CJK block, some mixed with letters, some
/// with marks between their characters, as a real list has them. One in fifty begins with the
/// trap character, and five are made of it and dots only: those pass every quick test, so the
/// matcher walks the whole run of dots for them.
std::vector<std::string> MakeEntries() {
  std::minstd_rand random(7);
  const auto character = [&] {
    return utf8::Encode(static_cast<char32_t>(0x4E10 + random() % (0x9FA5 - 0x4E10)));
  };
  const std::string trap = utf8::Encode(kTrapCharacter);
  std::vector<std::string> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    std::string entry;
    if (i % 5000 == 0) {
      entry = trap + std::string(1 + i / 1000, '.') + trap;
    } else {
      const int length = 2 + static_cast<int>(random() % 5);
      for (int c = 0; c < length; ++c) {
        if (c == 0 && i % 50 == 0) {
          entry += trap;
        } else if (i % 7 == 0 && c == 1) {
          entry += static_cast<char>('a' + random() % 26);
        } else {
          if (c > 0 && i % 250 == 1) entry += ".";
          entry += character();
        }
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void MeasureFilter() {
  const std::vector<std::string> entries = MakeEntries();
  lumiko::LumikoBadWord filter;
  Note("loading 25,000 banned entries",
       Milliseconds([&] { filter = lumiko::LumikoBadWord(entries); }), "ms");

  // Numerals and letters, which no entry begins with.
  std::string clean;
  while (clean.size() + 3 <= kMessageBytes) clean += clean.size() % 2 == 0 ? "一" : "abc";
  clean.resize(kMessageBytes, 'x');
  const std::string adversarial = utf8::Encode(kTrapCharacter) + std::string(117, '.');
  if (adversarial.size() != kMessageBytes) throw std::logic_error("the trap is not 120 bytes");

  for (const auto& [name, text] :
       {std::pair{"clean", clean}, std::pair{"adversarial", adversarial}}) {
    std::string filtered;
    const double time = SteadyMilliseconds([&] { filtered = filter.FilterString(text); });
    if (filtered != text) throw std::logic_error("a message without banned words was changed");
    AtMost(fmt::format("FilterString on 120 bytes, {}", name), time, 1, "ms");
  }
}

void MeasureFrames() {
  std::minstd_rand random(11);
  std::string wire;
  std::size_t payloadBytes = 0;
  for (int i = 0; i < kFrames; ++i) {
    std::string payload(20 + random() % 4000, 'x');
    payloadBytes += payload.size();
    // Fragments and pings now and then, as a server may send them.
    if (i % 50 == 0) {
      wire += net::rfc6455::EncodeFrame(net::rfc6455::Opcode::Text, payload.substr(0, 10), false);
      wire += net::rfc6455::EncodeFrame(net::rfc6455::Opcode::Ping, "p");
      wire += net::rfc6455::EncodeFrame(net::rfc6455::Opcode::Continuation, payload.substr(10));
    } else {
      wire += net::rfc6455::EncodeFrame(net::rfc6455::Opcode::Text, payload);
    }
  }
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < wire.size();) {
    cuts.push_back(at);
    at += 1 + random() % 16384;
  }
  cuts.push_back(wire.size());

  std::size_t received = 0;
  const double time = SteadyMilliseconds([&] {
    net::rfc6455::Reader reader;
    received = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      if (!reader.Feed(std::string_view(wire).substr(cuts[i], cuts[i + 1] - cuts[i]))) {
        throw std::logic_error("the frames were refused");
      }
      while (true) {
        auto next = reader.Next();
        if (!next || !*next) break;
        if ((*next)->opcode == net::rfc6455::Opcode::Text) received += (*next)->payload.size();
      }
    }
  });
  if (received != payloadBytes) throw std::logic_error("frames were lost");
  AtLeast("decoding 10,000 frames in random chunks", static_cast<double>(wire.size()) / 1e3 / time,
          50, "MB/s");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  Runtime runtime(Environment{.assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  tovimar::bench::MeasureFilter();
  tovimar::bench::MeasureFrames();
  return 0;
}
