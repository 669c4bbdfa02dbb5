/*
 * Accepts connections on the network thread and lets a handler answer them in the state that
 * started the server. A socket goes from the acceptor to Parts::Serve, its session reads the
 * request, and the request travels through the mailbox to the handler as an HttpExchange. The
 * answer goes back through PendingAnswer, which posts it to the network thread and lets only the
 * first one through.
 */
#include "engine/net/HttpServer.h"

#include <atomic>

#include "engine/data/Url.h"
#include "engine/net/detail/Acceptor.h"
#include "engine/net/detail/HttpSession.h"
#include "engine/net/detail/WebSocketSession.h"

namespace tovimar::net {
namespace detail {

/// What the copies of an HttpExchange share.
class PendingAnswer {
 public:
  PendingAnswer(NetworkThread& network, std::shared_ptr<HttpSession> session,
                IncomingRequest request)
      : network_(network), session_(std::move(session)), request_(std::move(request)) {}
  // This also covers an exchange whose handler was gone before the posted call ran. After an
  // earlier answer Send returns at once.
  ~PendingAnswer() { Send(HttpResponse::Text(500, "the request was not answered")); }

  const IncomingRequest& Request() const { return request_; }

  /// Hands the connection to `answer` on the network thread, unless it has had one.
  bool Settle(std::function<void(HttpSession&)> answer) {
    // The exchange is atomic, so of two threads that answer together just one sees false. Only
    // that one goes on to move session_, which is empty afterwards.
    if (settled_.exchange(true)) return false;
    // The posted function owns the session, so the answer can still be delivered after this object
    // has been destroyed.
    network_.Post(
        [session = std::move(session_), answer = std::move(answer)] { answer(*session); });
    return true;
  }

  void Send(HttpResponse response, std::size_t bodyBytes = std::string::npos) {
    // Only a shortcut that saves the formatting; the decision between rival answers is made in
    // Settle.
    if (settled_) return;
    // Formatted on the caller's thread, which leaves only the sending to the network thread. A
    // HEAD request gets no body bytes, whatever limit was passed.
    std::string bytes =
        FormatResponse(std::move(response), request_.method == "HEAD" ? 0 : bodyBytes);
    Settle([bytes = std::move(bytes)](HttpSession& session) mutable {
      session.SendAndClose(std::move(bytes));
    });
  }

 private:
  NetworkThread& network_;
  std::shared_ptr<HttpSession> session_;
  const IncomingRequest request_;
  std::atomic<bool> settled_ = false;
};

}  // namespace detail

using detail::HttpSession;
using detail::NetworkThread;

std::string IncomingRequest::Path() const { return url::Decode(rawPath); }

Record IncomingRequest::Query() const { return url::ParseQuery(rawQuery); }

const IncomingRequest& HttpExchange::Request() const { return pending_->Request(); }

void HttpExchange::Respond(HttpResponse response) const { pending_->Send(std::move(response)); }

void HttpExchange::RespondCutShort(HttpResponse response, std::size_t bytes) const {
  pending_->Send(std::move(response), bytes);
}

// Dropping counts as the answer, so the destructor sends no 500 afterwards.
void HttpExchange::Drop() const { pending_->Settle(&HttpSession::Close); }

std::unique_ptr<WebSocket> HttpExchange::AcceptWebSocket(WebSocket::Handlers handlers,
                                                         WebSocket::Limits limits) const {
  if (!Request().wantsWebSocket) {
    Respond(HttpResponse::Text(400, "a WebSocket upgrade was expected"));
    return nullptr;
  }
  const auto session = detail::WebSocketSession::Create(std::move(handlers), limits);
  auto socket = std::make_unique<WebSocket>(session);
  // The headers are copied because the request may be gone by the time the network thread runs
  // this. If another answer came first, the function is never posted and the new socket is
  // discarded.
  const bool taken = pending_->Settle([session, headers = Request().headers](HttpSession& http) {
    session->Accept(http.ReleaseSocket(), headers);
  });
  return taken ? std::move(socket) : nullptr;
}

// Lives on the heap at a fixed address, because the acceptor's callback keeps a plain pointer to
// it.
struct HttpServer::Parts {
  NetworkThread& network = NetworkThread::Current();
  const Mailbox mailbox = State::Current().GetMailbox();
  std::shared_ptr<detail::BodyRules> rules;
  std::shared_ptr<Handler> handler;
  std::shared_ptr<detail::Acceptor> acceptor;
  std::vector<std::weak_ptr<HttpSession>> sessions;  // Network thread only.

  void Serve(detail::Tcp::socket socket) {
    // No pointer to Parts is captured, since a session may outlast it. The weak handler turns a
    // request that arrives after the server's end into one that is not handled.
    auto onRequest = [&network = network, mailbox = mailbox, weakHandler = std::weak_ptr(handler)](
                         std::shared_ptr<HttpSession> session, IncomingRequest request) {
      const HttpExchange exchange(
          std::make_shared<detail::PendingAnswer>(network, std::move(session), std::move(request)));
      mailbox.Post([weakHandler, exchange] {
        if (const auto alive = weakHandler.lock()) (*alive)(exchange);
      });
    };
    const auto session =
        std::make_shared<HttpSession>(std::move(socket), rules, std::move(onRequest));
    // The list holds weak pointers and so keeps no connection alive; expired ones are swept out
    // whenever a new connection comes.
    std::erase_if(sessions, [](const auto& weak) { return weak.expired(); });
    sessions.push_back(session);
    session->Read();
  }

  void Close() {
    // The acceptor closes first, so that no new session joins while the existing ones are closed.
    acceptor->Close();
    for (const auto& weak : sessions) {
      if (const auto session = weak.lock()) session->Close();
    }
  }
};

Result<std::unique_ptr<HttpServer>> HttpServer::Start(const Options& options, Handler handler) {
  auto parts = std::make_unique<Parts>();
  parts->rules = std::make_shared<detail::BodyRules>(detail::BodyRules{.options = options});
  parts->handler = std::make_shared<Handler>(std::move(handler));
  // The rules and the handler must be in place by now, as a connection can reach Serve on the
  // network thread as soon as the port listens.
  auto acceptor = detail::Acceptor::Listen(
      parts->network, options.host, options.port,
      [parts = parts.get()](detail::Tcp::socket socket) { parts->Serve(std::move(socket)); });
  if (!acceptor) return acceptor.GetError();
  parts->acceptor = std::move(*acceptor);
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(parts)));
}

HttpServer::HttpServer(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

HttpServer::~HttpServer() {
  // Sessions belong to the network thread, so closing happens there. Waiting keeps parts_ alive
  // until it is done.
  parts_->network.RunAndWait([this] { parts_->Close(); });
}

std::uint16_t HttpServer::Port() const { return parts_->acceptor->Port(); }

std::string HttpServer::Url(std::string_view path) const {
  const std::string& host = parts_->rules->options.host;
  if (text::Contains(host, ":")) return fmt::format("http://[{}]:{}{}", host, Port(), path);
  return fmt::format("http://{}:{}{}", host, Port(), path);
}

}  // namespace tovimar::net
