#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionBase.h"

#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionRegistry.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "engine/core/Log.h"

namespace tovimar::ruz {
namespace {

constexpr std::string_view kTag = "Connection";
/// The wait before each attempt of an asynchronous connect.
constexpr std::array kAttemptDelays{10ms, 100ms, 300ms, 500ms, 1000ms, 1000ms, 1000ms, 1000ms};
constexpr Duration kSynchronousSendTimeout = 3s;

Value Ping() { return Record{{"url", "ping"}}; }

/// Each state counts from 1, but all share the transport's names for peers.
std::string OutgoingNid(std::int64_t connectionId) {
  const State& state = State::Current();
  return fmt::format("ruz_{}{}", connectionId, state.IsMain() ? "" : "_" + state.Name());
}

}  // namespace

void ConnectionBase::RegisterFile(std::string_view file, ConnectionFactory make,
                                  std::function<void(const Value&)> local) {
  Runtime::Current().RegisterFile(
      file, [make = std::move(make), local = std::move(local)](const Message& message) {
        if (!message.peer.empty()) return OnActivate(message, make);
        if (local) local(message.body);
      });
}

void ConnectionBase::OnActivate(const Message& message, const ConnectionFactory& make) {
  if (const auto known = GetConnectionByNid(message.peer)) return known->OnReceive(message.body);

  const auto connection = make();
  connection->Init({.nid = message.peer});
  connection->MarkOpen();
  connection->OnConnection();
  connection->HandleMsg(message.body);
}

std::shared_ptr<ConnectionBase> ConnectionBase::GetConnectionByNid(std::string_view nid) {
  return Use<ConnectionRegistry>().Find(nid);
}

ConnectionBase::ConnectionBase()
    : connectionId_(Use<ConnectionRegistry>().NextConnectionId()),
      remote_{.state = std::string(net::Transport::kPeerMainState),
              .file = std::string(files::kConnectionBase)} {}

void ConnectionBase::Init(const Options& options) {
  if (options.threadName) remote_.state = *options.threadName;
  if (options.defaultNeuronFile) remote_.file = *options.defaultNeuronFile;
  if (options.nid) {
    remote_.peer = *options.nid;
  } else if (options.ip && options.port) {
    remote_.peer = OutgoingNid(connectionId_);
    runtimeAddress_ = transport_.AddPeer(remote_.peer, *options.ip, *options.port);
  }
  Use<ConnectionRegistry>().Add(shared_from_this());
}

Address ConnectionBase::GetRemoteAddress(std::string_view neuronfile) const {
  return {remote_.state, remote_.peer, neuronfile.empty() ? remote_.file : std::string(neuronfile)};
}

bool ConnectionBase::Connect(Duration timeout) {
  if (connecting_.IsActive()) return false;
  if (transport_.SendAndWait(remote_, transport_.Encode(Ping()), timeout) !=
      net::SendResult::Taken) {
    log::Warn(kTag, "failed to connect to server {}", GetNid());
    return false;
  }
  // A link that opens is what the user asked for: the log file notes it, the terminal does not.
  log::Info(kTag, "connection with {} is established", GetNid());
  MarkOpen();
  return true;
}

void ConnectionBase::Connect(std::function<void(bool)> callback) {
  if (!connecting_.IsActive()) Attempt(0, std::move(callback));
}

void ConnectionBase::Attempt(std::size_t attempt, std::function<void(bool)> callback) {
  connecting_ =
      Timer::After(kAttemptDelays[attempt], [this, attempt, callback = std::move(callback)] {
        const auto self = shared_from_this();
        const bool taken = transport_.Send(remote_, Ping()) == net::SendResult::Taken;
        if (!taken && attempt + 1 < kAttemptDelays.size()) return Attempt(attempt + 1, callback);
        if (taken) MarkOpen();
        if (callback) callback(taken);
        if (!taken) CloseConnection("ConnectionNotEstablished");
      });
}

void ConnectionBase::MarkOpen() {
  closed_ = false;
  Use<ConnectionRegistry>().ReportEstablished(GetNid());
}

void ConnectionBase::CloseConnection(std::string_view reason) {
  connecting_.Stop();
  transport_.Drop(GetNid(), reason);
  if (std::exchange(closed_, true)) return;
  DestroyLater(shared_from_this());
  Use<ConnectionRegistry>().Remove(*this);
  OnClose(reason);
}

void ConnectionBase::Send(const Value& msg, std::string_view neuronfile) {
  if (!closed_) Send(transport_.Encode(msg), neuronfile);
}

void ConnectionBase::Send(const net::EncodedBody& body, std::string_view neuronfile) {
  if (closed_) return;
  const auto send = [&](const Address& to) {
    return synchronousSend_ ? transport_.SendAndWait(to, body, kSynchronousSendTimeout)
                            : transport_.Send(to, body, link_);
  };
  const auto result = neuronfile.empty() ? send(remote_) : send(GetRemoteAddress(neuronfile));
  if (result == net::SendResult::Taken) return;
  log::Warn(kTag, "unable to send to {}.", GetNid());
  CloseConnection("发包失败");
}

}  // namespace tovimar::ruz
