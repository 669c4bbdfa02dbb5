/*
 * Speaks the WebSocket protocol on plain bytes, without touching a socket. The free functions
 * build and parse the opening handshake and encode frames; Reader takes received bytes in pieces
 * of any size and turns them into messages. Its caller feeds bytes, takes the handshake answer
 * first if one is expected, and then calls Next until it yields nothing. Once a rule is broken,
 * the reader stays broken, and Feed and Next repeat the same error.
 */
#include "engine/net/Rfc6455.h"

#include <cstring>

#include "engine/core/Text.h"
#include "engine/data/BigEndian.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Secure.h"
#include "engine/data/Url.h"

namespace tovimar::net::rfc6455 {
namespace {

constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::string_view kEndOfHead = "\r\n\r\n";
constexpr std::size_t kMaxControlPayload = 125;

constexpr std::uint8_t kFin = 0x80;
constexpr std::uint8_t kReservedBits = 0x70;
constexpr std::uint8_t kOpcodeBits = 0x0F;
constexpr std::uint8_t kMaskBit = 0x80;
constexpr std::uint8_t kLengthBits = 0x7F;
constexpr std::uint8_t kLength16 = 126;
constexpr std::uint8_t kLength64 = 127;

bool IsKnown(std::uint8_t opcode) {
  switch (static_cast<Opcode>(opcode)) {
    case Opcode::Continuation:
    case Opcode::Text:
    case Opcode::Binary:
    case Opcode::Close:
    case Opcode::Ping:
    case Opcode::Pong:
      return true;
  }
  return false;
}

/// Masking and unmasking are the same: each byte XOR the key's byte at its place.
void ApplyMask(char* bytes, std::size_t size, const std::uint8_t* key) {
  // The key's place is counted from the first payload byte, so `bytes` must start there. Bytes 0,
  // 4 and 8 share key[0].
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % 4]);
}

/// What the first bytes of a frame say, before its payload.
struct FrameHead {
  bool fin = false;
  std::uint8_t rawOpcode = 0;
  bool reservedBits = false;
  bool masked = false;
  std::uint64_t size = 0;
  std::size_t maskAt = 0;
  /// The bytes before the payload, the mask included.
  std::size_t headSize = 0;
};

/// None while the bytes do not yet hold the whole head.
std::optional<FrameHead> ReadHead(const std::uint8_t* bytes, std::size_t available) {
  // The key is not waited for: a masked head is returned as soon as its length is known, and Next
  // checks headSize + size before it reads the key. A second byte of 0xFE means masked with a
  // 16-bit length, so the key is at 4 and the payload at 8.
  if (available < 2) return std::nullopt;
  FrameHead head{.fin = (bytes[0] & kFin) != 0,
                 .rawOpcode = static_cast<std::uint8_t>(bytes[0] & kOpcodeBits),
                 .reservedBits = (bytes[0] & kReservedBits) != 0,
                 .masked = (bytes[1] & kMaskBit) != 0,
                 .size = static_cast<std::uint64_t>(bytes[1] & kLengthBits),
                 .headSize = 2};
  // Up to 125 the seven bits are the size itself. 126 and 127 are markers that say the size
  // follows in 2 or 8 bytes.
  if (head.size == kLength16) {
    head.headSize += 2;
    if (available < head.headSize) return std::nullopt;
    head.size = big_endian::Read({reinterpret_cast<const char*>(bytes) + 2, 2});
  } else if (head.size == kLength64) {
    head.headSize += 8;
    if (available < head.headSize) return std::nullopt;
    head.size = big_endian::Read({reinterpret_cast<const char*>(bytes) + 2, 8});
  }
  head.maskAt = head.headSize;
  if (head.masked) head.headSize += 4;
  return head;
}

}  // namespace

// The standard numbers close, ping and pong 8, 9 and 10, so this one bit tells them from data
// frames.
bool IsControl(Opcode opcode) { return (static_cast<std::uint8_t>(opcode) & 0x8) != 0; }

// The http schemes are taken as synonyms of the ws ones. Another scheme or a missing host gives
// none, and an empty target becomes "/" because the request line needs one.
std::optional<Endpoint> SplitUrl(std::string_view address) {
  const auto parts = url::Parse(address);
  if (!parts || parts->host.empty()) return std::nullopt;
  const bool secure = parts->scheme == "wss" || parts->scheme == "https";
  if (!secure && parts->scheme != "ws" && parts->scheme != "http") return std::nullopt;
  std::string target = parts->Target();
  if (target.empty()) target = "/";
  return Endpoint{.host = parts->host, .port = parts->port, .target = target, .secure = secure};
}

std::string MakeKey() { return base64::Encode(secure::RandomBytes(16)); }

std::string AcceptValue(std::string_view key) {
  // Sha1 returns hex digits, but the header carries the base64 of the raw digest, hence the
  // decoding in between.
  return base64::Encode(hex::Decode(digest::Sha1(key, kGuid)).value_or(""));
}

std::string BuildHandshake(const HandshakeRequest& request) {
  const Endpoint& at = request.endpoint;
  // A colon in the host can only mean an IPv6 address, which needs brackets to keep its colons
  // apart from the port.
  const bool isV6 = text::Contains(at.host, ":");
  const std::string host = isV6 ? '[' + at.host + ']' : at.host;
  // The scheme's own port is left out of Host: a secure endpoint on 443 sends the bare host, one
  // on 8443 sends host:8443.
  const bool defaultPort = at.port == (at.secure ? 443 : 80);
  std::string head = fmt::format(
      "GET {} HTTP/1.1\r\nHost: {}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: {}\r\nSec-WebSocket-Version: 13\r\n",
      at.target, defaultPort ? host : fmt::format("{}:{}", host, at.port), request.key);
  if (!request.origin.empty()) head += fmt::format("Origin: {}\r\n", request.origin);
  if (!request.protocols.empty()) {
    head += fmt::format("Sec-WebSocket-Protocol: {}\r\n", request.protocols);
  }
  if (!request.token.empty()) head += fmt::format("Authorization: Bearer {}\r\n", request.token);
  return head + "\r\n";
}

Result<HandshakeAnswer> ParseHandshakeAnswer(std::string_view head) {
  // Splitting at the line feed leaves a carriage return on each line, which the trimming takes
  // off.
  const std::vector<std::string> lines = text::Split(head, "\n");
  if (lines.empty()) return Fail("an empty answer");
  const std::string_view statusLine = text::Trim(lines.front());
  if (!statusLine.starts_with("HTTP/")) return Fail("not an HTTP answer");
  HandshakeAnswer answer;
  // In "HTTP/1.1 101 Switching Protocols" the blank is at 8, so the three characters from 9 on
  // give 101. The status stays 0 when there is no number.
  const auto blank = statusLine.find(' ');
  if (blank != std::string_view::npos) {
    answer.status =
        static_cast<int>(text::ParseInteger(statusLine.substr(blank + 1, 3)).value_or(0));
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = text::Trim(lines[i]);
    const auto colon = line.find(':');
    // Lines without a colon or without a name are skipped and do not fail the answer.
    if (colon == std::string_view::npos || colon == 0) continue;
    AppendHeader(answer.headers, text::ToLower(text::Trim(line.substr(0, colon))),
                 text::Trim(line.substr(colon + 1)));
  }
  return answer;
}

std::string EncodeFrame(Opcode opcode, std::string_view payload, bool fin,
                        std::optional<std::array<std::uint8_t, 4>> mask) {
  std::string frame;
  // 14 bytes is the longest head: 2 fixed ones, 8 of length and 4 of mask.
  frame.reserve(payload.size() + 14);
  frame.push_back(static_cast<char>((fin ? kFin : 0) | static_cast<std::uint8_t>(opcode)));
  const std::uint8_t maskBit = mask ? kMaskBit : 0;
  const std::size_t size = payload.size();
  // The shortest form that fits is used. 300 unmasked bytes take the second branch: the marker
  // 126, then 0x01 0x2C, for a head of 4 bytes.
  if (size < kLength16) {
    frame.push_back(static_cast<char>(maskBit | size));
  } else if (size <= 0xFFFF) {
    frame.push_back(static_cast<char>(maskBit | kLength16));
    big_endian::Append(frame, 2, size);
  } else {
    frame.push_back(static_cast<char>(maskBit | kLength64));
    big_endian::Append(frame, 8, size);
  }
  if (!mask) return frame.append(payload);
  frame.append(reinterpret_cast<const char*>(mask->data()), 4);
  const std::size_t start = frame.size();
  frame.append(payload);
  // Masks the copy inside the frame; the caller's payload is left alone.
  ApplyMask(frame.data() + start, size, mask->data());
  return frame;
}

std::string EncodeClientFrame(Opcode opcode, std::string_view payload, bool fin) {
  // Each frame gets a fresh random key.
  const std::string bytes = secure::RandomBytes(4);
  std::array<std::uint8_t, 4> mask{};
  std::memcpy(mask.data(), bytes.data(), mask.size());
  return EncodeFrame(opcode, payload, fin, mask);
}

Reader::Reader(bool expectHandshake, Limits limits)
    : limits_(limits), awaitsHandshake_(expectHandshake) {}

Result<> Reader::Feed(std::string_view bytes) {
  if (broken_) return Fail("{}", *broken_);
  // Frames that Next has not taken yet count towards the cap, so drain the reader between feeds.
  // The 14 bytes leave room for the longest head in front of a message of full size. During the
  // handshake the cap covers both, as frames may arrive right behind the answer.
  const std::size_t cap =
      awaitsHandshake_ ? limits_.handshakeBytes + limits_.messageBytes : limits_.messageBytes + 14;
  if (Held() + bytes.size() > cap) {
    broken_ = "the peer sent more than a message may hold";
    return Fail("{}", *broken_);
  }
  // The consumed front is erased only once it is at least half of the buffer, so no erase moves
  // more bytes than it frees. With 100 bytes held, a start of 60 moves 40, while a start of 30
  // waits.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  return {};
}

void Reader::Consume(std::size_t count) {
  start_ += count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

std::optional<std::string> Reader::TakeHandshake() {
  // None means either not yet or broken; Feed or Next reports which.
  if (!awaitsHandshake_ || broken_) return std::nullopt;
  const std::string_view held = std::string_view(buffer_).substr(start_);
  const auto end = held.find(kEndOfHead);
  if (end == std::string_view::npos) {
    if (held.size() > limits_.handshakeBytes) broken_ = "the handshake answer is too long";
    return std::nullopt;
  }
  // Copied before Consume, which may clear the buffer under `held`. Bytes behind the blank line
  // stay for Next.
  std::string head(held.substr(0, end));
  awaitsHandshake_ = false;
  Consume(end + kEndOfHead.size());
  return head;
}

std::optional<std::string> Reader::Refusal(std::uint8_t rawOpcode, bool reservedBits, bool fin,
                                           std::uint64_t size) const {
  if (!IsKnown(rawOpcode)) return fmt::format("an unknown opcode {}", rawOpcode);
  if (reservedBits) return "a frame uses reserved bits";
  const auto opcode = static_cast<Opcode>(rawOpcode);
  // Control frames may come between fragments, so they have to be whole and short themselves.
  if (IsControl(opcode) && (!fin || size > kMaxControlPayload)) {
    return "a control frame is fragmented or too long";
  }
  if (size > limits_.messageBytes) return "a frame is too long";
  if (opcode == Opcode::Continuation && !fragmented_) {
    return "a continuation without a first fragment";
  }
  if (!IsControl(opcode) && opcode != Opcode::Continuation && fragmented_) {
    return "a new message inside a fragmented one";
  }
  // Fragments that fit singly can still be too long together: with a limit of 1000, 600 held and
  // 500 announced are refused.
  if (fragmented_ && fragments_.size() + size > limits_.messageBytes) {
    return "a fragmented message is too long";
  }
  return std::nullopt;
}

std::optional<Message> Reader::Assemble(Opcode opcode, bool fin, std::string payload, bool masked) {
  // Returned at once without touching the fragments. Text "he" unfinished, a ping, then a final
  // continuation "llo" yield the ping first and afterwards the text "hello".
  if (IsControl(opcode)) return Message{opcode, std::move(payload), masked};
  if (opcode != Opcode::Continuation) {
    if (fin) return Message{opcode, std::move(payload), masked};
    fragmented_ = opcode;
    fragments_ = std::move(payload);
    fragmentsMasked_ = masked;
    return std::nullopt;
  }
  fragments_.append(payload);
  // A joined message counts as masked only if each of its fragments was.
  fragmentsMasked_ = fragmentsMasked_ && masked;
  if (!fin) return std::nullopt;
  // Refusal has turned away a continuation without a first fragment, so fragmented_ is set here.
  // It supplies the opcode, as the continuation frames do not carry the message's own.
  Message whole{*fragmented_, std::move(fragments_), fragmentsMasked_};
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  fragments_.clear();
  fragmented_.reset();
  return whole;
}

Result<std::optional<Message>> Reader::Next() {
  // Loops because a fragment that is not the last gives no message, while the frame behind it may
  // already be in the buffer.
  while (true) {
    if (broken_) return Fail("{}", *broken_);
    if (awaitsHandshake_) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer_.data() + start_);
    const std::size_t available = buffer_.size() - start_;
    const auto head = ReadHead(bytes, available);
    if (!head) return std::nullopt;

    // Judged on the head alone, so a size above the limit is refused before its payload is waited
    // for or added to headSize.
    broken_ = Refusal(head->rawOpcode, head->reservedBits, head->fin, head->size);
    if (broken_) return Fail("{}", *broken_);
    if (available < head->headSize + head->size) return std::nullopt;

    // Copied and unmasked before Consume, which may clear the buffer that `bytes` points into.
    std::string payload(reinterpret_cast<const char*>(bytes + head->headSize),
                        static_cast<std::size_t>(head->size));
    if (head->masked) ApplyMask(payload.data(), payload.size(), bytes + head->maskAt);
    Consume(head->headSize + static_cast<std::size_t>(head->size));

    auto message =
        Assemble(static_cast<Opcode>(head->rawOpcode), head->fin, std::move(payload), head->masked);
    if (message) return std::move(*message);
  }
}

}  // namespace tovimar::net::rfc6455
