#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"

namespace tovimar::test {

/// Calls one file of a server on loopback, from the test's main state, and keeps what comes back
/// as plain messages. A batch without action is taken apart.
class TestPeer : private ruz::NetHandler {
 public:
  TestPeer(const std::string& port, std::string_view file, std::string_view state = "gl");
  ~TestPeer() override;

  void Send(const Value& msg) { connection_->Send(msg); }
  void SendGeneral(std::string_view action, Value data = {});
  void Close() { connection_->CloseConnection(); }
  bool IsClosed() const { return connection_->IsConnectionClosed(); }

  // These run the state until such a message has come, and take the first one out of `inbox`.
  // They fail the test, and give nil, when none comes.
  Value Await(const std::function<bool(const Value&)>& matches);
  Value AwaitPacket(int id);
  /// Gives its `data`.
  Value AwaitAction(std::string_view action);

  std::deque<Value> inbox;

 private:
  void OnBeforeProcessPacket(const host::Packet* packet, const Value& msg) override;
  bool HandleMsg(const Value&) override { return true; }

  std::shared_ptr<ruz::Connection> connection_;
};

}  // namespace tovimar::test
