#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Transport.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz {

class ConnectionBase;
using ConnectionFactory = std::function<std::shared_ptr<ConnectionBase>()>;

/// One peer of the transport, and one file in one runtime state of that peer. It is made with
/// make_shared and used only in the state that made it, which holds it from Init until it closes.
/// Nothing here fails towards its caller: a connection that cannot go on closes.
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
 public:
  /// Either `nid`, for a peer that has called, or `ip` and `port`, for one that is to be called.
  struct Options {
    std::optional<std::string> nid, ip, port, threadName, defaultNeuronFile;
  };

  /// Routes the messages to `file`, in every state. One from a known peer goes to that peer's
  /// connection, whatever its class. For a new peer `make` gives one, and that first message
  /// reaches only HandleMsg. A message from within the process goes to `local`.
  static void RegisterFile(std::string_view file, ConnectionFactory make,
                           std::function<void(const Value&)> local = {});
  static std::shared_ptr<ConnectionBase> GetConnectionByNid(std::string_view nid);

  ConnectionBase();
  ConnectionBase(const ConnectionBase&) = delete;
  ConnectionBase& operator=(const ConnectionBase&) = delete;
  virtual ~ConnectionBase() = default;

  void Init(const Options& options);

  const std::string& GetNid() const { return remote_.peer; }
  void SetThreadName(std::string_view name) { remote_.state = name; }
  void SetDefaultNeuronFile(std::string_view file) { remote_.file = file; }
  bool IsConnectionClosed() const { return closed_; }
  bool IsSynchronousSend() const { return synchronousSend_; }
  void SetSynchronousSend(bool synchronous) { synchronousSend_ = synchronous; }

  std::optional<std::string> GetIPAddress() const { return transport_.PeerIp(GetNid()); }
  /// An empty `neuronfile` stands for the default one, here and in Send.
  Address GetRemoteAddress(std::string_view neuronfile = {}) const;

  /// Blocks the state until the link is open. A failure leaves the connection as it was.
  bool Connect(Duration timeout = 1s);
  /// Tries for about five seconds, and closes after a failure. Ignored while one is under way.
  /// The callback is dropped when the connection is closed meanwhile.
  void Connect(std::function<void(bool success)> callback);
  /// Does nothing when it is closed already.
  void CloseConnection(std::string_view reason = {});
  /// For a peer that called: it has shown what it is for, and is no longer closed for saying
  /// nothing within the server's login time. With false that time begins again.
  void Admit(bool admitted = true) { transport_.Admit(GetNid(), admitted); }

  void Send(const Value& msg, std::string_view neuronfile = {});

 protected:
  void Send(const net::EncodedBody& body, std::string_view neuronfile = {});

  /// A peer has called, and this connection was made for it.
  virtual void OnConnection() {}
  virtual void OnReceive(const Value& /*msg*/) {}
  virtual void OnClose(std::string_view /*reason*/) {}
  virtual bool HandleMsg(const Value& /*msg*/) { return false; }

 private:
  static void OnActivate(const Message& message, const ConnectionFactory& make);

  void Attempt(std::size_t attempt, std::function<void(bool)> callback);
  void MarkOpen();

  net::Transport& transport_ = net::Transport::Current();
  /// A broadcast sends to each receiver's connection in turn.
  net::KnownLink link_;
  const std::int64_t connectionId_;
  Address remote_;
  Subscription runtimeAddress_;
  bool closed_ = false;
  bool synchronousSend_ = false;
  Timer connecting_;
};

}  // namespace tovimar::ruz
