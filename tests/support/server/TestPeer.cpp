#include "tests/support/server/TestPeer.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"

namespace tovimar::test {
namespace {

constexpr Duration kPatience = 30s;
constexpr int kMultiple = 109;
constexpr int kGeneral = 110;

}  // namespace

TestPeer::TestPeer(const std::string& port, std::string_view file, std::string_view state)
    : connection_(ruz::Connection::Create({.ip = "127.0.0.1",
                                           .port = port,
                                           .threadName = std::string(state),
                                           .defaultNeuronFile = std::string(file)},
                                          *this)) {
  ruz::AddPublicFile(ruz::files::kConnection, ruz::files::kConnectionId);
  EXPECT_TRUE(connection_->Connect(kPatience));
}

TestPeer::~TestPeer() { Close(); }

void TestPeer::SendGeneral(std::string_view action, Value data) {
  Send(Record{{"id", kGeneral}, {"action", action}, {"data", std::move(data)}});
}

Value TestPeer::Await(const std::function<bool(const Value&)>& matches) {
  Runtime::Current().RunUntil([&] { return IsClosed() || std::ranges::any_of(inbox, matches); },
                              kPatience);
  const auto found = std::ranges::find_if(inbox, matches);
  if (found == inbox.end()) {
    ADD_FAILURE() << "the awaited message is not among " << Value(List(inbox.begin(), inbox.end()));
    return {};
  }
  Value msg = std::move(*found);
  inbox.erase(found);
  return msg;
}

Value TestPeer::AwaitPacket(int id) {
  return Await([id](const Value& msg) { return msg["id"] == id; });
}

Value TestPeer::AwaitAction(std::string_view action) {
  return Await([action](const Value& msg) { return msg["action"] == action; })["data"];
}

void TestPeer::OnBeforeProcessPacket(const host::Packet*, const Value& msg) {
  if (msg["id"] != kMultiple || !msg["action"].IsNil()) return inbox.push_back(msg);
  for (const Value& entry : msg["packets"].Items()) inbox.push_back(entry);
}

}  // namespace tovimar::test
