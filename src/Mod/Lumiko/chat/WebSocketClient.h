#pragma once

#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"

namespace tovimar::lumiko::chat {

/// The earlier WebSocket client: the same core under the legacy rules. No token, a ping every
/// 10000 ms from the first open on, no silence watch and no reconnect; Connect goes to the
/// address it is given.
class WebSocketClient : public lumiko::WebSocketClient {
 public:
  WebSocketClient() : lumiko::WebSocketClient(Rules::Legacy()) {}
};

}  // namespace tovimar::lumiko::chat
