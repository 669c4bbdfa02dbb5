#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/server/TestPeer.h"

namespace tovimar::test {

/// The ids of docs/protocol.md, written out so that the tests hold the server to the document.
namespace packet {
inline constexpr int kLogin = 100, kLogout = 101, kEntityInfo = 102, kEntityInfoList = 103,
                     kBlock = 104, kWorldServer = 106, kPlayerInfo = 108, kMultiple = 109,
                     kGeneral = 110, kRoomStart = 111, kRoomUpdate = 112, kChat = 129;
}

/// The position fields of an entity info.
Record At(std::int64_t bx, std::int64_t bz, std::int64_t by = 5);
/// The first entity info of a user with that profile.
Record AsUser(Record userinfo, Record place = At(1, 1));

/// A player who speaks to a world server in plain records.
class TestPlayer : public TestPeer {
 public:
  explicit TestPlayer(const std::string& port, std::string_view state = "gl")
      : TestPeer(port, "402", state) {}

  void SendPacket(int id, Record fields = {});
  /// Logs in, to the world "7" unless `request` names another, and gives the answer.
  const Value& Login(std::string_view username, const Record& request = {});
  /// Logs in and sends a first entity info.
  void Join(std::string_view username, const Record& request = {}, Record entity = At(1, 1));
  /// Sends one motion frame and waits until the server has relayed it.
  void Move(Record frame);
  /// The answer to a "Debug" command.
  Value Ask(std::string_view cmd);
  /// When this returns, the server has handled all that this player sent, and all that the server
  /// had sent to it by then has arrived.
  void Sync() { Ask("ping"); }

  /// Syncs, and takes all packets of that id (and action) out of the inbox.
  List Take(int id, std::string_view action = {});
  /// The sorted names of the latest player list since the last call.
  std::vector<std::string> TakePlayerList();
  /// Whose motion frames have come since the last call, in order.
  std::vector<std::string> TakeMovers();

  const Value& EntityId() const { return answer_["entityId"]; }
  std::string WorldKey() const { return answer_["worldKey"].TextOr(); }

 private:
  Value answer_;
};

}  // namespace tovimar::test
