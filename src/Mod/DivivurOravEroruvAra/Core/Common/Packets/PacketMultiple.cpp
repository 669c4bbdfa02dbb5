/*
 * Packs several packets into one message and unpacks them again, with PacketTypes turning entries
 * into packets and back. On receipt the handler may take the batch whole; otherwise its entries
 * are processed in order, each under its own sender stamp.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kPacketsField = "packets";

}  // namespace

void PacketMultiple::ReadPacket(const Value& msg) {
  PacketOf::ReadPacket(msg);
  const Value entries = unknown.Erase(kPacketsField);
  const PacketTypes& types = Use<PacketTypes>();
  for (const Value& entry : entries.Items()) {
    // Both lists grow together, null packets included, so that stamps[i] belongs to packets[i].
    packets.push_back(types.Read(entry));
    stamps.push_back(entry[kSenderField]);
  }
}

Value PacketMultiple::WritePacket() const {
  const PacketTypes& types = Use<PacketTypes>();
  List entries;
  for (const auto& packet : packets) {
    if (packet) entries.push_back(types.Write(*packet));
  }
  Value msg = PacketOf::WritePacket();
  msg.Set(kPacketsField, std::move(entries));
  return msg;
}

Value PacketMultiple::WriteBatch(List messages) {
  Value msg = PacketMultiple().WritePacket();
  msg.Set(kPacketsField, std::move(messages));
  return msg;
}

void PacketMultiple::Dispatch(NetHandler& handler) {
  const auto alive = handler.Watch();
  if (handler.HandleMultiple(*this)) return;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    // Processing one entry may end what `alive` watches; the entries after it are then skipped.
    if (!packets[i] || alive.expired()) continue;
    // A batch that was built rather than read has no stamps, so its entries get an empty value.
    const auto sender = SenderScope::ForEntry(i < stamps.size() ? stamps[i] : Value());
    packets[i]->ProcessPacket(handler);
  }
}

}  // namespace tovimar::ruz
