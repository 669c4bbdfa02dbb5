#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"
#include "host/entities/DataWatcher.h"

namespace tovimar::ruz {

struct PlayerEntityInfoContent {
  std::optional<std::int64_t> entityId;
  std::optional<std::string> username, name;
  std::optional<double> x, y, z;
  std::optional<std::int64_t> bx, by, bz;
  std::optional<double> facing, pitch, headYaw, headPitch;
  /// The sender's frames since its last one; receivers take 5 when it is absent.
  std::optional<std::int64_t> tick;
  std::optional<Record> playerInfo;
  /// Travels as `data`.
  std::optional<host::DataWatcher::Objects> metadata;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("entityId", self.entityId);
    field("username", self.username);
    field("name", self.name);
    field("x", self.x);
    field("y", self.y);
    field("z", self.z);
    field("bx", self.bx);
    field("by", self.by);
    field("bz", self.bz);
    field("facing", self.facing);
    field("pitch", self.pitch);
    field("headYaw", self.headYaw);
    field("headPitch", self.headPitch);
    field("tick", self.tick);
    field("playerInfo", self.playerInfo);
    field(kUnknownFields, self.unknown);
  }
};

/// The state of one player's entity: all of it, or what changed in one motion frame.
class PacketPlayerEntityInfo : public PacketOf<PlayerEntityInfoContent> {
 public:
  using PacketOf::PacketOf;
  /// Takes `playerInfo` and the plain fields of `entityInfo`, and from a data watcher either all
  /// objects or the changed ones, which it then no longer counts as changed.
  static PacketPlayerEntityInfo Init(const Record& entityInfo,
                                     host::DataWatcher* dataWatcher = nullptr,
                                     bool isAllObject = false);
  /// The message that Init(entityInfo, &dataWatcher, true) with these three fields set would
  /// write, made without the packet between: a player list holds one for each player in sight.
  static Value WriteWhole(const Record& entityInfo, std::int64_t entityId,
                          std::string_view username, Record playerInfo,
                          const host::DataWatcher& dataWatcher);

  const std::optional<host::DataWatcher::Objects>& GetMetadata() const { return metadata; }
  /// Every field, known or not, apart from the packet's id and the metadata.
  Record GetFields() const;

  void ReadPacket(const Value& msg) override;
  Value WritePacket() const override;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz
