#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/net/Http.h"

// The pieces of the WebSocket protocol for a program that speaks it over a byte stream of its own:
// the address, the opening handshake and the frames. Nothing here does any input or output.

namespace tovimar::net::rfc6455 {

enum class Opcode : std::uint8_t {
  Continuation = 0x0,
  Text = 0x1,
  Binary = 0x2,
  Close = 0x8,
  Ping = 0x9,
  Pong = 0xA,
};

bool IsControl(Opcode opcode);

/// Where a ws:// address leads: the host and port to call and the target of the request line.
struct Endpoint {
  std::string host;
  std::uint16_t port = 80;
  std::string target = "/";
  bool secure = false;
};

/// Takes ws, wss, http and https; anything else is none.
std::optional<Endpoint> SplitUrl(std::string_view address);

/// A fresh key for the handshake: 16 random bytes in Base64.
std::string MakeKey();
/// What the server must answer to `key` in "Sec-WebSocket-Accept".
std::string AcceptValue(std::string_view key);

struct HandshakeRequest {
  Endpoint endpoint;
  std::string key;
  /// Left out when empty.
  std::string origin;
  std::string protocols;
  /// Sent as "Authorization: Bearer …" when given.
  std::string token;
};

/// The bytes of the opening request, which ends with its blank line.
std::string BuildHandshake(const HandshakeRequest& request);

struct HandshakeAnswer {
  int status = 0;
  /// Names in lower case.
  Headers headers;
};

/// The head of an HTTP answer, without its blank line. False for one that is not HTTP.
Result<HandshakeAnswer> ParseHandshakeAnswer(std::string_view head);

/// One frame. A client masks what it sends, a server does not.
std::string EncodeFrame(Opcode opcode, std::string_view payload, bool fin = true,
                        std::optional<std::array<std::uint8_t, 4>> mask = std::nullopt);
/// A client's frame with a fresh random mask.
std::string EncodeClientFrame(Opcode opcode, std::string_view payload, bool fin = true);

/// A whole message or a control frame, as the peer meant it.
struct Message {
  Opcode opcode = Opcode::Text;
  std::string payload;
  /// Whether every frame of it came masked, as a client's must.
  bool masked = false;
};

/// Takes a peer's bytes as they come, in chunks of any size, and gives back first the head of the
/// handshake answer (when asked for one) and then every message, in order. Fragments are joined;
/// control frames between them come out at once. Whatever waits in it never exceeds its limits: a
/// peer that sends more gets an error, after which the reader takes nothing.
class Reader {
 public:
  struct Limits {
    std::size_t handshakeBytes = 16 * 1024;
    /// A message, joined from its fragments, and the bytes that wait to be read.
    std::size_t messageBytes = std::size_t{16} << 20;
  };

  explicit Reader(bool expectHandshake, Limits limits);
  explicit Reader(bool expectHandshake = false) : Reader(expectHandshake, Limits{}) {}

  /// False once the bytes held would exceed the limits.
  Result<> Feed(std::string_view bytes);

  /// The handshake answer's head once it is complete; the bytes after its blank line stay for
  /// the frames.
  std::optional<std::string> TakeHandshake();
  bool AwaitsHandshake() const { return awaitsHandshake_; }

  /// The next message, none while it is incomplete, or why the stream is broken.
  Result<std::optional<Message>> Next();

  /// Bytes held, fragments included.
  std::size_t Held() const { return buffer_.size() - start_ + fragments_.size(); }

 private:
  void Consume(std::size_t count);
  /// Why a frame with this head breaks the stream, given the fragments that wait.
  std::optional<std::string> Refusal(std::uint8_t rawOpcode, bool reservedBits, bool fin,
                                     std::uint64_t size) const;
  /// A complete message, or none while its fragments are still coming.
  std::optional<Message> Assemble(Opcode opcode, bool fin, std::string payload, bool masked);

  Limits limits_;
  bool awaitsHandshake_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::optional<Opcode> fragmented_;
  std::string fragments_;
  bool fragmentsMasked_ = false;
  std::optional<std::string> broken_;
};

}  // namespace tovimar::net::rfc6455
