#include "Mod/DivivurOravEroruvAra/Core/Common/ConnectionRegistry.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"

namespace tovimar::ruz {
namespace {

constexpr std::string_view kEstablished = "ConnectionEstablished";
constexpr std::string_view kDisconnected = "ConnectionDisconnected";

void Tell(std::string_view state, Record msg) {
  Runtime::Current().Deliver(state, files::kConnectionBase, {.body = std::move(msg)});
}

}  // namespace

ConnectionRegistry::ConnectionRegistry() {
  Runtime& runtime = Runtime::Current();
  runtime.RegisterFile(files::kConnectionBase, [](const Message& message) {
    if (message.peer.empty()) Use<ConnectionRegistry>().OnMessage(message.body);
  });
  // A server has put its player handler there.
  if (!runtime.FindFile(files::kConnection)) {
    ConnectionBase::RegisterFile(files::kConnection, [] { return std::make_shared<Connection>(); });
  }
  if (!State::Current().IsMain()) return;
  networkEvents_ = net::Transport::Current().OnEvent(
      [this](const net::NetworkEvent& event) { OnNetworkEvent(event); });
}

void ConnectionRegistry::Add(std::shared_ptr<ConnectionBase> connection) {
  auto& place = allConnections_[connection->GetNid()];
  if (place) DestroyLater(place);
  place = std::move(connection);
}

void ConnectionRegistry::Remove(const ConnectionBase& connection) {
  if (Find(connection.GetNid()).get() == &connection) allConnections_.erase(connection.GetNid());
}

std::shared_ptr<ConnectionBase> ConnectionRegistry::Find(std::string_view nid) const {
  const auto found = allConnections_.find(nid);
  return found == allConnections_.end() ? nullptr : found->second;
}

void ConnectionRegistry::ReportEstablished(const std::string& nid) const {
  const State& state = State::Current();
  if (state.IsMain()) return;
  Tell(Runtime::kMainState,
       {{"action", kEstablished}, {"threadName", state.Name()}, {"ConnectionNid", nid}});
}

void ConnectionRegistry::OnMessage(const Value& msg) {
  const std::string action = msg["action"].TextOr();
  const std::string nid = msg["ConnectionNid"].TextOr();
  if (action == kEstablished) connectionThread_[nid].insert(msg["threadName"].TextOr());
  if (action == kDisconnected) CloseLost(nid);
}

void ConnectionRegistry::OnNetworkEvent(const net::NetworkEvent& event) {
  if (event.code != net::NetworkEvent::Code::Disconnected) return;
  if (const auto holders = connectionThread_.extract(event.peer)) {
    for (const std::string& state : holders.mapped()) {
      Tell(state, {{"action", kDisconnected}, {"ConnectionNid", event.peer}});
    }
  }
  CloseLost(event.peer);
}

void ConnectionRegistry::CloseLost(std::string_view nid) const {
  if (const auto connection = Find(nid)) connection->CloseConnection("链接断开");
}

}  // namespace tovimar::ruz
