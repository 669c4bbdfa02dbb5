#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

/// What a login answer's `identity` says of the server.
namespace identity {
/// Ids come from checked play tokens, which the login carries in `password`.
inline constexpr std::string_view kChecked = "checked";
/// A server without keys: ids and names are what each client declares.
inline constexpr std::string_view kUnchecked = "unchecked";
}  // namespace identity

struct PlayerLoginContent {
  /// `password` carries the play token, where the client has one.
  std::optional<std::string> username, password;
  /// Text or a number.
  Value worldId;
  std::optional<std::string> worldName, worldType, worldKey;
  std::optional<Record> options;
  /// "ok" when the player was admitted.
  std::optional<std::string> result;
  std::optional<std::string> errmsg;
  std::optional<std::int64_t> entityId;
  std::optional<double> areaSize;
  /// identity::kChecked or kUnchecked, in an answer.
  std::optional<std::string> identity;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("username", self.username);
    field("password", self.password);
    field("worldId", self.worldId);
    field("worldName", self.worldName);
    field("worldType", self.worldType);
    field("worldKey", self.worldKey);
    field("options", self.options);
    field("result", self.result);
    field("errmsg", self.errmsg);
    field("entityId", self.entityId);
    field("areaSize", self.areaSize);
    field("identity", self.identity);
    field(kUnknownFields, self.unknown);
  }
};

/// A client's request to join a world, which comes back with the answer filled in.
class PacketPlayerLogin : public PacketOf<PlayerLoginContent> {
 public:
  PacketPlayerLogin() = default;
  /// Fills in a missing `worldName`, which reading does not.
  explicit PacketPlayerLogin(PlayerLoginContent content);

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz
