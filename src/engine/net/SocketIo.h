#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/net/WebSocket.h"
#include "engine/runtime/Timer.h"

namespace tovimar::net {

/// A socket.io packet of the main namespace, as it travels in an engine.io message: `42["a",1]`.
struct SocketIoPacket {
  enum class Type { Connect, Disconnect, Event, Ack, ConnectError };

  Type type = Type::Event;
  /// Asks for an acknowledgement, or says which event is acknowledged.
  std::optional<std::int64_t> id;
  /// For an event, a list of its name and its arguments.
  Value payload;

  static std::optional<SocketIoPacket> Parse(std::string_view frame);
  std::string ToFrame() const;
};

/// A socket.io client: engine.io 4 over a WebSocket at "/socket.io/?EIO=4&transport=websocket".
/// The server opens with `0{"pingInterval":…,"pingTimeout":…}`, the client asks with `40` and is
/// open once the server has answered `40{…}`; the server pings with `2` and the client answers `3`.
/// It reconnects by itself, on the state's clock, unless the server has sent it away.
class SocketIoClient {
 public:
  /// Replaces any earlier connection. An address that is no URL is logged and left alone.
  void Connect(std::string_view url);
  void Close();
  bool IsOpen() const { return open_; }

  /// Sends an event. While it is not open, the latest events wait and go out once it is.
  void Emit(std::string_view event, List arguments, std::optional<std::int64_t> ackId = {});

  Signal<> opened;
  /// Events and acknowledgements.
  Signal<const SocketIoPacket&> received;
  Signal<> closed;

 private:
  void Dial();
  void OnFrame(std::string_view frame);
  void OnHandshake(std::string_view json);
  void OnPacket(const SocketIoPacket& packet);
  void ExpectPing();
  void Reconnect();
  void Hangup();

  std::string url_;
  std::unique_ptr<WebSocket> socket_;
  bool open_ = false;
  std::deque<std::string> waiting_;
  int failures_ = 0;
  std::optional<Duration> silenceLimit_;
  Timer timer_;  // Until the next attempt, or until the server counts as lost.
};

}  // namespace tovimar::net
