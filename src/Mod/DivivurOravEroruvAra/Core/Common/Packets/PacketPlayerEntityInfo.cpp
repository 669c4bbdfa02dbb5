#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kMetadataField = "data";

bool IsPlain(const Value& value) { return value.IsString() || value.IsNumber() || value.IsBool(); }

}  // namespace

PacketPlayerEntityInfo PacketPlayerEntityInfo::Init(const Record& entityInfo,
                                                    host::DataWatcher* dataWatcher,
                                                    bool isAllObject) {
  Record fields;
  for (const auto& [key, value] : entityInfo) {
    if (IsPlain(value) || key == "playerInfo") fields.Set(key, value);
  }
  PacketPlayerEntityInfo packet(*FromValue<PlayerEntityInfoContent>(std::move(fields)));
  if (dataWatcher) {
    packet.metadata =
        isAllObject ? dataWatcher->GetAllObjectList() : dataWatcher->UnwatchAndReturnAllWatched();
  }
  return packet;
}

Record PacketPlayerEntityInfo::GetFields() const {
  Value fields = ToValue<PlayerEntityInfoContent>(*this);
  fields.Set("id", {});
  return std::move(fields.MutableRecord());
}

void PacketPlayerEntityInfo::ReadPacket(const Value& msg) {
  PacketOf::ReadPacket(msg);
  if (const Value data = unknown.Erase(kMetadataField); !data.IsNil()) {
    metadata = host::DataWatcher::ReadWatchebleObjects(data);
  }
}

Value PacketPlayerEntityInfo::WritePacket() const {
  Value msg = PacketOf::WritePacket();
  if (metadata) msg.Set(kMetadataField, host::DataWatcher::WriteObjectsInListToData(*metadata));
  return msg;
}

void PacketPlayerEntityInfo::Dispatch(NetHandler& handler) {
  handler.HandlePlayerEntityInfo(*this);
}

}  // namespace tovimar::ruz
