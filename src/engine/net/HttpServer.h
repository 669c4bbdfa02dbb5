#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/Http.h"
#include "engine/net/WebSocket.h"

namespace tovimar::net {

namespace detail {
class PendingAnswer;
}  // namespace detail

struct IncomingRequest {
  std::string method;
  /// The path as it was sent: not decoded ("%2F" stays) and not normalised.
  std::string rawPath;
  std::string rawQuery;
  Headers headers;
  std::string body;
  std::string remoteIp;
  bool wantsWebSocket = false;

  /// Decoded, and still outside data: confine it before it names a file.
  std::string Path() const;
  Record Query() const;
  std::string Header(std::string_view name) const { return HeaderValue(headers, name); }
};

/// A request and the means to answer it, now or later. Copies stand for the same request and only
/// the first answer counts. When the last copy goes without one, the client gets a 500.
class HttpExchange {
 public:
  explicit HttpExchange(std::shared_ptr<detail::PendingAnswer> pending)
      : pending_(std::move(pending)) {}

  const IncomingRequest& Request() const;

  void Respond(HttpResponse response) const;
  /// Announces the whole body, sends only its first `bytes`, and closes the connection.
  void RespondCutShort(HttpResponse response, std::size_t bytes) const;
  /// Closes the connection without an answer.
  void Drop() const;
  /// Null, with a 400 for the client, when the request asks for no WebSocket.
  std::unique_ptr<WebSocket> AcceptWebSocket(WebSocket::Handlers handlers,
                                             WebSocket::Limits limits = {}) const;

 private:
  std::shared_ptr<detail::PendingAnswer> pending_;
};

/// A small HTTP/1.1 server, one request to a connection, whose handler runs in the state that
/// started it. Destroying it frees the port and closes its connections, apart from the WebSockets
/// that it gave out. Like every object of this folder, it must not outlive its Runtime.
class HttpServer {
 public:
  using Handler = std::function<void(const HttpExchange&)>;

  struct Options {
    std::string host = "127.0.0.1";
    /// 0 takes a free one.
    std::uint16_t port = 0;
    /// A larger request gets a 413.
    std::size_t maxBodySize = std::size_t{256} << 20;
    /// A lower bound for the body of a method and raw path, such as one that takes no files; null
    /// for none. It runs on the network thread and must not touch any state.
    std::function<std::size_t(std::string_view method, std::string_view rawPath)> bodyLimit;
    /// The bodies of requests without an Authorization header that wait for their answer hold at
    /// most this much together, counted by what each announces; one more gets a 503.
    std::size_t maxAnonymousBytes = std::numeric_limits<std::size_t>::max();
    /// Whether an Authorization header vouches for its request; one that does not counts as none.
    /// Null takes every header. It runs on the network thread and must not touch any state.
    std::function<bool(std::string_view authorization)> vouches;
  };

  static Result<std::unique_ptr<HttpServer>> Start(const Options& options, Handler handler);

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  std::uint16_t Port() const;
  /// "http://host:port" followed by `path`.
  std::string Url(std::string_view path = {}) const;

 private:
  struct Parts;
  explicit HttpServer(std::unique_ptr<Parts> parts);

  std::unique_ptr<Parts> parts_;
};

}  // namespace tovimar::net
