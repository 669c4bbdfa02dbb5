#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "engine/net/HttpServer.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

/// The bytes of an answer, of whose body at most `bodyBytes` are included.
std::string FormatResponse(HttpResponse response, std::size_t bodyBytes = std::string::npos);

/// What the sessions of one server share.
struct BodyRules {
  HttpServer::Options options;
  /// What anonymous requests hold now; network thread only.
  std::size_t anonymousBytes = 0;
};

/// One connection to the HTTP server, which carries one request. Used on the network thread.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  using Handler = std::function<void(std::shared_ptr<HttpSession>, IncomingRequest)>;

  HttpSession(Tcp::socket socket, std::shared_ptr<BodyRules> rules, Handler onRequest);
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;
  ~HttpSession();

  void Read();
  void SendAndClose(std::string bytes);
  void Close();
  Tcp::socket ReleaseSocket() { return std::move(socket_); }

 private:
  void OnRead(const ErrorCode& error);
  void OnRequest();
  /// The refusal of a head whose body would be too large, if it is one.
  std::optional<HttpResponse> CheckHead();
  void Release();
  void Drain();
  void CloseAfter(Duration silence);

  Tcp::socket socket_;
  asio::steady_timer deadline_;
  boost::beast::flat_buffer buffer_;
  boost::beast::http::request_parser<boost::beast::http::string_body> parser_;
  bool invitedBody_ = false;
  bool checkedHead_ = false;
  std::shared_ptr<BodyRules> rules_;
  std::size_t bodyLimit_ = 0;
  std::size_t reserved_ = 0;
  std::string outgoing_;
  Handler onRequest_;
};

}  // namespace tovimar::net::detail
