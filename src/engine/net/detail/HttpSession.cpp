/*
 * Carries one HTTP/1.1 request per connection, from the first byte read to the close. Read and
 * OnRead alternate until the parser has the whole message; OnRequest then gives the handler the
 * session along with the request, and the answer comes back through SendAndClose. Bodies without
 * accepted authorization count towards a total that sessions share through BodyRules, and Release
 * returns a session's part of it. Pending reads and writes keep the session alive, while its timer
 * holds it only weakly.
 */
#include "engine/net/detail/HttpSession.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include "engine/core/Text.h"

namespace tovimar::net::detail {
namespace {

namespace http = boost::beast::http;

constexpr std::size_t kReadSize = 64 << 10;
constexpr std::uint32_t kMaxHeaderSize = 64 << 10;
constexpr std::chrono::seconds kLongestSilence{60};
constexpr std::chrono::minutes kLongestAnswer{30};
// Set once before draining and not renewed by arriving bytes, so a client that keeps sending is
// still cut off after this long.
constexpr std::chrono::seconds kLinger{5};

std::string_view View(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

std::string FormatResponse(HttpResponse response, std::size_t bodyBytes) {
  // Nothing has been written yet, so an unusable answer can still be replaced whole, its headers
  // and body included.
  if (!AreSendable(response.headers) || response.status < 200 || response.status > 999) {
    response = HttpResponse::Text(500, "malformed answer");
  }
  response.headers["Connection"] = "close";
  if (response.status == 204 || response.status == 304) {
    response.body.clear();
  } else {
    // Counts the whole body even if fewer bytes are appended below: a body of 10 bytes with
    // `bodyBytes` 0 gives "Content-Length: 10" and no body, as a HEAD request expects.
    response.headers["Content-Length"] = std::to_string(response.body.size());
  }
  const auto reason = http::obsolete_reason(http::int_to_status(response.status));
  std::string bytes = fmt::format("HTTP/1.1 {} {}\r\n", response.status, View(reason));
  for (const auto& [name, value] : response.headers) {
    bytes += fmt::format("{}: {}\r\n", name, value);
  }
  bytes.append("\r\n").append(response.body, 0, bodyBytes);
  return bytes;
}

HttpSession::HttpSession(Tcp::socket socket, std::shared_ptr<BodyRules> rules, Handler onRequest)
    : socket_(std::move(socket)),
      deadline_(socket_.get_executor()),
      rules_(std::move(rules)),
      bodyLimit_(rules_->options.maxBodySize),
      onRequest_(std::move(onRequest)) {
  buffer_.reserve(kReadSize);
  parser_.header_limit(kMaxHeaderSize);
  parser_.body_limit(bodyLimit_);
}

HttpSession::~HttpSession() { Release(); }

// The exchange leaves zero behind, so that answering, closing and destruction can each call this
// and the share is still subtracted once.
void HttpSession::Release() { rules_->anonymousBytes -= std::exchange(reserved_, 0); }

std::optional<HttpResponse> HttpSession::CheckHead() {
  const auto& head = parser_.get();
  const HttpServer::Options& options = rules_->options;
  if (options.bodyLimit) {
    const std::string_view target = View(head.target());
    // The callback can lower the limit but not raise it. It sees the path without the query:
    // "/a?b=1" is asked about as "/a".
    bodyLimit_ = std::min(bodyLimit_, options.bodyLimit(View(head.method_string()),
                                                        target.substr(0, target.find('?'))));
  }
  // A body without a length is held to the limit as it comes.
  const std::uint64_t announced = parser_.content_length().value_or(bodyLimit_);
  if (announced > bodyLimit_) return HttpResponse::Text(413, "the body is too large");
  // Without a `vouches` callback, the presence of the header is enough to stay out of the shared
  // count.
  const auto authorization = head.find(http::field::authorization);
  if (authorization != head.end() &&
      (!options.vouches || options.vouches(View(authorization->value())))) {
    return std::nullopt;
  }
  // Subtracting avoids an overflow in the sum, and cannot wrap since nothing is added beyond the
  // maximum. With a maximum of 100 and 70 held, 30 more are taken and 31 are refused.
  if (announced > options.maxAnonymousBytes - rules_->anonymousBytes) {
    return HttpResponse::Text(503, "too many requests are waiting");
  }
  reserved_ = static_cast<std::size_t>(announced);
  rules_->anonymousBytes += reserved_;
  return std::nullopt;
}

void HttpSession::Read() {
  // Renewed at every read, so it bounds the gap between pieces and not the time of the whole
  // request.
  CloseAfter(kLongestSilence);
  http::async_read_some(
      socket_, buffer_, parser_,
      [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->OnRead(error); });
}

void HttpSession::OnRead(const ErrorCode& error) {
  // The client left before sending anything, or the deadline closed the socket; either way nobody
  // awaits an answer. An end in the middle of a message is another error and gets a 400.
  if (error == http::error::end_of_stream || !socket_.is_open()) return Close();
  if (error) {
    const int status = error == http::error::body_limit ? 413 : 400;
    return SendAndClose(FormatResponse(HttpResponse::Text(status, error.message())));
  }
  // The flag is touched only once the header is done, so the check runs a single time, on a
  // complete head.
  if (parser_.is_header_done() && !std::exchange(checkedHead_, true)) {
    if (auto refused = CheckHead()) return SendAndClose(FormatResponse(*std::move(refused)));
  }
  // The parser still enforces the limit from the constructor; CheckHead may have lowered
  // `bodyLimit_` since, and a body of unannounced length shows its size only here.
  if (parser_.get().body().size() > bodyLimit_) {
    return SendAndClose(FormatResponse(HttpResponse::Text(413, "the body is too large")));
  }
  if (parser_.is_done()) return OnRequest();

  // Reached only while the body is incomplete: a client that has already sent it all needs no
  // invitation.
  if (parser_.is_header_done() && !std::exchange(invitedBody_, true) &&
      text::EqualsIgnoringCase(View(parser_.get()[http::field::expect]), "100-continue")) {
    // Nothing else has been sent, so these few bytes cannot block.
    ErrorCode ignored;
    asio::write(socket_, asio::buffer(std::string_view("HTTP/1.1 100 Continue\r\n\r\n")), ignored);
  }
  Read();
}

void HttpSession::OnRequest() {
  // The handler may take as long as it needs; no deadline runs again until SendAndClose.
  deadline_.cancel();
  auto message = parser_.release();
  // A view into `message`, which therefore has to outlive the uses below. For "/a?b=1" the mark is
  // at 2, giving the path "/a" and the query "b=1".
  const std::string_view target = View(message.target());
  const auto mark = target.find('?');
  IncomingRequest request{.method = std::string(View(message.method_string())),
                          .rawPath = std::string(target.substr(0, mark)),
                          .body = std::move(message.body()),
                          .remoteIp = RemoteIp(socket_)};
  if (mark != std::string_view::npos) request.rawQuery = target.substr(mark + 1);
  for (const auto& field : message) {
    AppendHeader(request.headers, View(field.name_string()), View(field.value()));
  }
  // Looks in the headers copied just above, so it has to follow the loop.
  request.wantsWebSocket =
      request.method == "GET" && text::EqualsIgnoringCase(request.Header("Upgrade"), "websocket");
  onRequest_(shared_from_this(), std::move(request));
}

void HttpSession::SendAndClose(std::string bytes) {
  // Once answered, the request holds nothing that counts.
  Release();
  // The write refers to these bytes until it completes, so they live in the session and not in the
  // parameter.
  outgoing_ = std::move(bytes);
  CloseAfter(kLongestAnswer);
  asio::async_write(socket_, asio::buffer(outgoing_),
                    [self = shared_from_this()](const ErrorCode&, std::size_t) {
                      // A failed write needs no branch of its own: the read in Drain then fails
                      // too and closes the session.
                      ErrorCode ignored;
                      self->socket_.shutdown(Tcp::socket::shutdown_send, ignored);
                      self->CloseAfter(kLinger);
                      self->Drain();
                    });
}

// Closing with bytes unread would reset the connection, and the client could miss the answer.
void HttpSession::Drain() {
  // What arrives is never committed to the buffer, so the same room serves each round until the
  // client closes or the linger ends.
  buffer_.clear();
  socket_.async_read_some(buffer_.prepare(kReadSize),
                          [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                            error ? self->Close() : self->Drain();
                          });
}

void HttpSession::Close() {
  Release();
  deadline_.cancel();
  CloseQuietly(socket_);
}

void HttpSession::CloseAfter(Duration silence) {
  // Setting a new expiry cancels the wait before it, whose handler then sees an error and does
  // nothing. One deadline at most is in force.
  deadline_.expires_after(silence);
  deadline_.async_wait([weak = weak_from_this()](const ErrorCode& cancelled) {
    if (const auto self = weak.lock(); self && !cancelled) self->Close();
  });
}

}  // namespace tovimar::net::detail
