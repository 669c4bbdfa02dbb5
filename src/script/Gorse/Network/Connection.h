#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::gorse {

class NetworkClient;

/// Takes the messages and errors of one connection for its owner.
class NetHandler {
 public:
  explicit NetHandler(NetworkClient& client, std::function<void(int)> errCallback)
      : client_(client), errCallback_(std::move(errCallback)) {}

  /// Hands the message to the packet layer.
  void HandleMsg(const Value& msg);
  /// Drops the connection and tells the owner the reason's code, -1 when the error names none.
  void HandleErrorMessage(std::string_view err, std::string_view nid);

 private:
  NetworkClient& client_;
  std::function<void(int)> errCallback_;
};

/// One peer of a network client. A message to a peer that is not connected yet is tried again on a
/// fixed schedule until the transport takes it: that first message opens the connection.
class Connection {
 public:
  static constexpr char kDefaultRemoteFile[] = "remote file";

  Connection(std::string nid, std::shared_ptr<NetHandler> handler, std::string remote_file);

  /// True when the transport took it.
  bool TrySend(const Value& msg, std::string_view remote_file = {});
  /// True only when it went out at once over a connection that is up; otherwise it is retried,
  /// and a failure reaches the owner through the error path.
  bool Send(const Value& msg, std::string_view remote_file = {});
  /// Nine attempts over about 4.9 s.
  void Connect(Value msg, std::string remote_file);
  void Disconnect(std::optional<int> reason = {});
  bool IsConnected() const { return connected_; }
  const std::string& Nid() const { return nid_; }

  void OnReceive(const Value& msg);
  void OnError(std::string_view reason);

 private:
  struct Attempt;
  void Arm(const std::shared_ptr<Attempt>& attempt, Duration wait);
  void Retry(const std::shared_ptr<Attempt>& attempt);

  std::string nid_;
  std::shared_ptr<NetHandler> handler_;
  bool connected_ = false;
  std::string remote_file_;
  std::vector<std::shared_ptr<Attempt>> attempts_;
  Lifetime lifetime_;
};

}  // namespace tovimar::gorse
