#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct TickContent {
  Record unknown;

  static void Fields(auto& self, auto&& field) { field(kUnknownFields, self.unknown); }
};

/// Carries nothing, and no handler has an operation for it.
class PacketTick : public PacketOf<TickContent> {
 public:
  using PacketOf::PacketOf;
};

}  // namespace tovimar::ruz
