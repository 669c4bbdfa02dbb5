/*
 * Reads and writes a list of player entity states in order, each entry being a complete message of
 * its own. Fields names only `action`, so the entries are handled here, next to what the base
 * does.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kEntriesField = "playerEntityInfoList";

}  // namespace

void PacketPlayerEntityInfoList::ReadPacket(const Value& msg) {
  PacketOf::ReadPacket(msg);
  unknown = {};  // Unlike the others, this packet carries nothing but its own fields.
  const List& entries = msg[kEntriesField].Items();
  playerEntityInfoList.reserve(entries.size());
  // Entries are read as this one class whatever `id` they carry, and are added after those the
  // list already has.
  for (const Value& entry : entries) playerEntityInfoList.emplace_back().ReadPacket(entry);
}

Value PacketPlayerEntityInfoList::WritePacket() const {
  List entries;
  entries.reserve(playerEntityInfoList.size());
  for (const auto& entry : playerEntityInfoList) entries.push_back(entry.WritePacket());
  Value msg = PacketOf::WritePacket();
  msg.Set(kEntriesField, std::move(entries));
  return msg;
}

Value PacketPlayerEntityInfoList::WriteWritten(std::string_view name, List entries) {
  // An empty packet supplies the `id` and `action`; its empty list is then replaced by the written
  // entries.
  Value msg = PacketPlayerEntityInfoList({}, name).WritePacket();
  msg.Set(kEntriesField, std::move(entries));
  return msg;
}

void PacketPlayerEntityInfoList::Dispatch(NetHandler& handler) {
  handler.HandlePlayerEntityInfoList(*this);
}

}  // namespace tovimar::ruz
