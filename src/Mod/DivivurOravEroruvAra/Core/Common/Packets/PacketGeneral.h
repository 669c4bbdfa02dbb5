/*
 * Holds an action name and a free-form value, which Fields pairs with their names in the message;
 * the static makers fill in the action for two common cases.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct GeneralContent {
  std::optional<std::string> action;
  Value data;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("action", self.action);
    field("data", self.data);
    field(kUnknownFields, self.unknown);
  }
};

/// The smaller requests, answers and notices, told apart by `action`.
class PacketGeneral : public PacketOf<GeneralContent> {
 public:
  // Leaves `action` absent, which equals no action name, so IsReloginPacket is false until one is
  // read or set.
  PacketGeneral() = default;
  explicit PacketGeneral(std::string_view name, Value content = {})
      : PacketOf({.action = std::string(name), .data = std::move(content)}) {}

  static PacketGeneral GetDataPacket(Value data);
  static PacketGeneral GetReloginPacket(Value data = {});
  bool IsReloginPacket() const;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz
