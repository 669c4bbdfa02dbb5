/*
 * Keeps one socket.io session going over successive WebSockets. Connect builds the URL and dials;
 * OnFrame deals with the engine.io layer and hands parsed packets to OnPacket, where the session
 * becomes open. A lost connection, a close frame or too long a silence leads to Reconnect, while
 * Close ends the session without a retry. open_ is set only while socket_ exists, so Emit may send
 * directly when it sees it.
 */
#include "engine/net/SocketIo.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"

namespace tovimar::net {
namespace {

// The first character of a frame is its engine.io type.
constexpr char kOpen = '0';
constexpr char kClose = '1';
constexpr char kPing = '2';
constexpr char kPong = '3';
constexpr char kMessage = '4';

constexpr std::string_view kTag = "SocketIo";
constexpr std::size_t kMaxWaiting = 100;
constexpr Duration kFirstRetry = 1s;
constexpr int kMaxDoublings = 5;

/// What the server's opening frame says of its pings, in milliseconds.
struct HandshakeTerms {
  std::optional<std::int64_t> pingInterval;
  std::optional<std::int64_t> pingTimeout;

  static void Fields(auto& self, auto&& field) {
    field("pingInterval", self.pingInterval);
    field("pingTimeout", self.pingTimeout);
  }
};

std::optional<Duration> ReadPeriod(std::optional<std::int64_t> milliseconds) {
  // A period of zero or less, or of more than a day, counts as absent, so the sum of two stays
  // within two days.
  constexpr std::int64_t kDay = 86'400'000;
  if (!milliseconds || *milliseconds <= 0 || *milliseconds > kDay) return std::nullopt;
  return std::chrono::milliseconds(*milliseconds);
}

}  // namespace

std::optional<SocketIoPacket> SocketIoPacket::Parse(std::string_view frame) {
  if (frame.size() < 2 || frame[0] != kMessage || frame[1] < '0' || frame[1] > '4') {
    return std::nullopt;
  }
  SocketIoPacket packet{.type = static_cast<Type>(frame[1] - '0')};
  frame.remove_prefix(2);
  // For `4317[true]`, `17[true]` is left here: the digits give id 17 and the rest is decoded as
  // the payload. With nothing after the digits the payload stays nil.
  const auto digits = frame.substr(0, frame.find_first_not_of("0123456789"));
  packet.id = text::ParseInteger(digits);
  frame.remove_prefix(digits.size());
  if (!frame.empty()) {
    auto payload = json::Decode(frame);
    if (!payload) return std::nullopt;
    packet.payload = std::move(*payload);
  }
  return packet;
}

std::string SocketIoPacket::ToFrame() const {
  return fmt::format("{}{}{}{}", kMessage, static_cast<int>(type), id ? std::to_string(*id) : "",
                     payload.IsNil() ? "" : json::Encode(payload));
}

void SocketIoClient::Connect(std::string_view address) {
  Close();
  const auto parts = url::Parse(address);
  if (!parts) return log::Warn(kTag, "no usable address to connect to");
  const bool isV6 = text::Contains(parts->host, ":");
  url_ = fmt::format("{}://{}:{}/socket.io/?EIO=4&transport=websocket{}{}", parts->scheme,
                     isV6 ? '[' + parts->host + ']' : parts->host, parts->port,
                     parts->query.empty() ? "" : "&", parts->query);
  failures_ = 0;
  Dial();
}

void SocketIoClient::Close() {
  timer_.Stop();
  Hangup();
}

void SocketIoClient::Emit(std::string_view event, List arguments,
                          std::optional<std::int64_t> ackId) {
  arguments.insert(arguments.begin(), event);
  std::string frame = SocketIoPacket{.id = ackId, .payload = std::move(arguments)}.ToFrame();
  if (open_) return socket_->Send(std::move(frame));
  // With 100 frames waiting, the oldest gives way to the new one. Close does not empty the queue,
  // so it outlasts reconnects.
  if (waiting_.size() == kMaxWaiting) waiting_.pop_front();
  waiting_.push_back(std::move(frame));
}

void SocketIoClient::Dial() {
  // The terms of the previous connection must not time this one; until its handshake ExpectPing
  // sets no timer.
  silenceLimit_.reset();
  socket_ =
      WebSocket::Connect(url_, {.onMessage = [this](const std::string& frame) { OnFrame(frame); },
                                .onClose =
                                    [this](const WebSocket::Closure& closure) {
                                      log::Debug(kTag, "connection lost: {}", closure.reason);
                                      Reconnect();
                                    }});
}

void SocketIoClient::OnFrame(std::string_view frame) {
  if (frame.starts_with(kOpen)) return OnHandshake(frame.substr(1));
  if (frame.starts_with(kClose)) return Reconnect();
  // Every frame that gets this far shows that the server is alive, not just a ping, so the wait
  // starts again.
  ExpectPing();
  if (frame.starts_with(kPing)) return socket_->Send(kPong + std::string(frame.substr(1)));
  if (const auto packet = SocketIoPacket::Parse(frame)) OnPacket(*packet);
}

void SocketIoClient::OnHandshake(std::string_view text) {
  const auto terms =
      FromValue<HandshakeTerms>(json::Decode(text).ValueOr({})).value_or(HandshakeTerms{});
  const auto interval = ReadPeriod(terms.pingInterval);
  const auto grace = ReadPeriod(terms.pingTimeout);
  // Periods of 25000 and 20000 give 45 s. Unless both are usable there is no limit, and silence is
  // not watched.
  if (interval && grace) silenceLimit_ = *interval + *grace;
  ExpectPing();
  socket_->Send(SocketIoPacket{.type = SocketIoPacket::Type::Connect}.ToFrame());
}

void SocketIoClient::OnPacket(const SocketIoPacket& packet) {
  using enum SocketIoPacket::Type;
  if (packet.type == Disconnect || packet.type == ConnectError) return Close();
  if (packet.type != Connect) return received.Emit(packet);
  if (std::exchange(open_, true)) return;
  // Not reset when the WebSocket merely opens, so a server that never answers `40` still meets
  // growing delays.
  failures_ = 0;
  // Sent before `opened` is emitted, so what waited goes ahead of anything its handlers emit.
  for (std::string& frame : std::exchange(waiting_, {})) socket_->Send(std::move(frame));
  opened.Emit();
}

void SocketIoClient::ExpectPing() {
  if (silenceLimit_) timer_ = Timer::After(*silenceLimit_, [this] { Reconnect(); });
}

void SocketIoClient::Reconnect() {
  // The delays run 1, 2, 4, 8, 16 and then 32 s for each further attempt. The timer is set before
  // Hangup because a `closed` handler may call Close or Connect; set afterwards, it would bring
  // back a connection that the handler had just ended.
  timer_ = Timer::After(kFirstRetry * (1 << failures_), [this] { Dial(); });
  failures_ = std::min(failures_ + 1, kMaxDoublings);
  Hangup();
}

void SocketIoClient::Hangup() {
  socket_.reset();
  // Cleared before the signal, so its handlers see the client as closed. An attempt that never
  // opened emits nothing.
  if (std::exchange(open_, false)) closed.Emit();
}

}  // namespace tovimar::net
