#pragma once

#include <deque>

#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "engine/net/Transport.h"
#include "host/core/GameLogic.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// The mod in the world of project 7. The test plays the server, in plain records.
class ClientTest : public HostTest {
 protected:
  static constexpr int kMyId = 5;

  void SetUp() override {
    StartHost<ruz::DivivurOravEroruvAra>();
    EnterWorld(CreateWorld("shared", 7));
  }

  void Connect(std::string_view options = {}) {
    host::GameLogic::RunCommand(
        fmt::format("/ruz connect -ip=127.0.0.1 -port={} -username=me {}", port_.Text(), options));
  }

  void Listen() {
    GetRuntime().RegisterFile(ruz::files::kNetServerHandler, [this](const Message& message) {
      client_ = message.peer;
      inbox_.push_back(message.body);
    });
    ruz::AddPublicFile(ruz::files::kNetServerHandler);
    ASSERT_TRUE(net::Transport::Current().Listen("127.0.0.1", port_.Text()));
  }

  /// Connects, and accepts the login.
  void Join(std::string_view options = "-isSyncBlock", Value areaSize = {}) {
    Listen();
    Connect(options);
    ASSERT_TRUE(RunUntil([&] { return !inbox_.empty() && inbox_.back()["id"] == 100; }));
    Send({{"id", 100},
          {"result", "ok"},
          {"entityId", kMyId},
          {"username", "me"},
          {"worldId", "7"},
          {"areaSize", areaSize}});
  }

  /// Returns once the client has handled it, and all that it sent by then has arrived.
  void Send(Record packet) {
    Post(std::move(packet));
    Flush();
  }
  void Post(Record packet) const {
    net::Transport::Current().Send({"gl", client_, std::string(ruz::files::kConnection)},
                                   std::move(packet));
  }
  static Record General(std::string_view action, Value data = {}) {
    return {{"id", 110}, {"action", action}, {"data", std::move(data)}};
  }

  /// A request to log in again makes the round trip.
  void Flush() {
    const auto logins = [&] {
      return std::ranges::count_if(inbox_, [](const Value& sent) { return sent["id"] == 100; });
    };
    const auto before = logins();
    Post(General("RELOGIN"));
    ASSERT_TRUE(RunUntil([&] { return logins() > before; }));
  }

  /// What the client has sent with that id since the last call.
  List Take(int id) {
    Flush();
    List taken;
    for (const Value& sent : std::exchange(inbox_, {})) {
      if (sent["id"] == id) taken.push_back(sent);
    }
    return taken;
  }

  static ruz::AppGeneralGameClient& Client() { return Use<ruz::AppGeneralGameClient>(); }
  static ruz::PlayerManager& Players() { return Client().GetWorld()->GetPlayerManager(); }

  const ReservedPort port_;
  std::string client_;
  std::deque<Value> inbox_;
};

}  // namespace tovimar::test
