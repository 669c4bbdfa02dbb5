/*
 * Passes each call on to a shared session, where messages, pings and closes take the same Send
 * path and only Abort goes around it.
 */
#include "engine/net/WebSocket.h"

#include "engine/net/detail/WebSocketSession.h"

namespace tovimar::net {

using Kind = detail::WebSocketSession::Outgoing::Kind;

std::unique_ptr<WebSocket> WebSocket::Connect(std::string_view url, Handlers handlers,
                                              const Headers& headers, Limits limits) {
  auto session = detail::WebSocketSession::Create(std::move(handlers), limits);
  session->Connect(url, headers);
  return std::make_unique<WebSocket>(std::move(session));
}

WebSocket::WebSocket(std::shared_ptr<detail::WebSocketSession> session)
    : session_(std::move(session)) {}

// The session is shared and may live on to send the close, so its handlers, which may refer to
// things that die with this object, are dropped here after the close is handed over.
WebSocket::~WebSocket() {
  Close();
  session_->ForgetHandlers();
}

bool WebSocket::IsOpen() const { return session_->IsOpen(); }

void WebSocket::Send(std::string text) { session_->Send({Kind::Text, std::move(text)}); }

void WebSocket::SendBinary(std::string bytes) { session_->Send({Kind::Binary, std::move(bytes)}); }

void WebSocket::Ping() { session_->Send({Kind::Ping}); }

void WebSocket::Close(std::uint16_t code) {
  session_->Send({.kind = Kind::Close, .closeCode = code});
}

void WebSocket::Abort() { session_->Abort(); }

}  // namespace tovimar::net
