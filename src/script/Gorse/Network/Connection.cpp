/*
 * Carries messages to one peer over the transport and reports what arrives or fails to a handler.
 * The first message doubles as the connection attempt: if the transport does not take it, it waits
 * on its own retry schedule, and any success marks the connection as up. Failures go through
 * OnError to the handler, which disconnects by name and then passes a code to the callback.
 */
#include "script/Gorse/Network/Connection.h"

#include <array>
#include <regex>

#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "script/Gorse/Network/NetworkClient.h"

namespace tovimar::gorse {
namespace {

// With the waits below, a message is given up about 4.9 seconds after its first try: 10 + 100 +
// 300 + 500 + 4 x 1000 = 4910 ms.
constexpr Duration kFirstRetry = 10ms;
/// The waits after the first to the seventh retry; the eighth is the last.
constexpr std::array<Duration, 7> kRetryIntervals = {100ms,  300ms,  500ms, 1000ms,
                                                     1000ms, 1000ms, 1000ms};

}  // namespace

void NetHandler::HandleMsg(const Value& msg) {
  const PacketRoute& route = Use<PacketRoute>();
  if (route.receiver) return route.receiver(msg);
  log::Debug("NetworkClient", "no packet layer takes the message {}", msg.ToString());
}

void NetHandler::HandleErrorMessage(std::string_view err, std::string_view nid) {
  // Comes before the callback, so the callback runs after the disconnect request.
  client_.Disconnect(nid);
  static const std::regex kReason("OnConnectionLost with reason = ([0-9]+)");
  const std::string text(err);
  std::smatch match;
  // Stays -1 for text without a number, such as "ConnectionNotEstablished".
  int code = -1;
  if (std::regex_search(text, match, kReason)) {
    // Nine digits always fit an int, so a longer number is cut instead of overflowing: 12345678901
    // becomes 123456789.
    code = static_cast<int>(std::stoll(match[1].str().substr(0, 9)));
  } else {
    log::Info("NetworkClient", "error: {}", err);
  }
  if (errCallback_) errCallback_(code);
}

struct Connection::Attempt {
  Value msg;
  std::string file;
  // Counts the retries only; the send in Connect comes before them.
  std::size_t count = 0;
  Timer timer;
};

Connection::Connection(std::string nid, std::shared_ptr<NetHandler> handler,
                       std::string remote_file)
    : nid_(std::move(nid)),
      handler_(std::move(handler)),
      remote_file_(remote_file.empty() ? kDefaultRemoteFile : std::move(remote_file)) {}

bool Connection::TrySend(const Value& msg, std::string_view remote_file) {
  // Disconnect empties the name, so later sends and retries stop here without reaching the
  // transport.
  if (nid_.empty()) return false;
  const Address to{.state = std::string(net::Transport::kPeerMainState),
                   .peer = Use<Peers>().Resolve(nid_),
                   .file = std::string(remote_file.empty() ? remote_file_ : remote_file)};
  return net::Transport::Current().Send(to, msg) == net::SendResult::Taken;
}

// True means that an open connection took the message. A message handed to Connect gives false,
// even when it goes out at once.
bool Connection::Send(const Value& msg, std::string_view remote_file) {
  if (connected_) {
    if (TrySend(msg, remote_file)) return true;
    OnError(fmt::format("unable to send to {}", nid_));
    return false;
  }
  Connect(msg, std::string(remote_file));
  return false;
}

void Connection::Connect(Value msg, std::string remote_file) {
  if (TrySend(msg, remote_file)) {
    connected_ = true;
    return;
  }
  // Each message that waits for the connection keeps a schedule of its own.
  auto attempt = std::make_shared<Attempt>(Attempt{std::move(msg), std::move(remote_file)});
  Arm(attempt, kFirstRetry);
  attempts_.push_back(std::move(attempt));
}

void Connection::Arm(const std::shared_ptr<Attempt>& attempt, Duration wait) {
  // The attempt owns its timer, so a strong pointer in the callback would keep the attempt alive
  // through itself.
  attempt->timer = Timer::After(wait, lifetime_.Bind([this, weak = std::weak_ptr(attempt)] {
    // The locked pointer keeps the attempt alive while Retry erases it from the list.
    if (const auto held = weak.lock()) Retry(held);
  }));
}

void Connection::Retry(const std::shared_ptr<Attempt>& attempt) {
  const std::size_t count = ++attempt->count;
  log::Info("Connection", "try to connect {} count", count);
  if (TrySend(attempt->msg, attempt->file)) {
    connected_ = true;
    std::erase(attempts_, attempt);
    return;
  }
  // Retry n is followed by interval n - 1: 100 ms after the first, 1000 ms after the seventh. The
  // eighth finds none and gives up.
  if (count <= kRetryIntervals.size()) return Arm(attempt, kRetryIntervals[count - 1]);
  // Must precede OnError, which may lead to this connection being dropped.
  std::erase(attempts_, attempt);
  log::Warn("Connection", "unable to send to {}.", nid_);
  OnError("ConnectionNotEstablished");
}

void Connection::Disconnect(std::optional<int> reason) {
  if (!nid_.empty()) {
    // The peer is resolved from the name, so this must run before the name is cleared. A second
    // call finds it empty and drops nothing.
    net::Transport::Current().Drop(Use<Peers>().Resolve(nid_),
                                   reason ? std::to_string(*reason) : std::string());
  }
  connected_ = false;
  nid_.clear();
}

void Connection::OnReceive(const Value& msg) { handler_->HandleMsg(msg); }

void Connection::OnError(std::string_view reason) {
  // The handler drops this record; it lives on until the present work is done.
  const auto handler = handler_;
  // The name goes as a copy, because Disconnect clears the member while the handler holds only a
  // view.
  handler->HandleErrorMessage(reason, std::string(nid_));
}

}  // namespace tovimar::gorse
