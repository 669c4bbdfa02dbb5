/*
 * Builds, reads and writes the state of a player's entity, whose watched objects travel apart from
 * the other fields. Init turns an entity's record into a packet, while WriteWhole makes the
 * message straight from the record. Both must select and convert fields alike, so a change to one,
 * or to the Codec, needs its match in the other.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kMetadataField = "data";

bool IsPlain(const Value& value) { return value.IsString() || value.IsNumber() || value.IsBool(); }

/// A field's value as reading it into its member and writing that again would give it.
template <typename T>
struct Normalised {
  static Value Of(const Value& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      const auto read = FromValue<T>(value);
      return read ? ToValue(*read) : Value();
    } else if constexpr (std::same_as<T, std::string>) {
      // A `name` of 7 is no string and gives nil here; the loop in WriteWhole then copies the 7 as
      // it stands.
      return value.IsString() ? value : Value();
    } else {
      static_assert(std::same_as<T, Record>);
      return value.IsRecord() ? value : Value();
    }
  }
};
// An optional member is converted as the type it holds.
template <typename T>
struct Normalised<std::optional<T>> : Normalised<T> {};

/// Writes the entity's fields in the order of the packet's members, as its Codec does.
struct WholeWriter {
  const Record& entityInfo;
  const std::int64_t entityId;
  const std::string_view username;
  Record& playerInfo;
  Record& out;

  // Fields calls this for each named member. Only the member's type T counts, since the content it
  // is called on is empty.
  template <typename T>
  void operator()(std::string_view name, const T& /*member*/) {
    // These three come from the arguments, whatever `entityInfo` holds under the same names.
    // `playerInfo` is moved out, so a writer serves one pass only.
    if (name == "entityId") return out.Set(name, entityId);
    if (name == "username") return out.Set(name, username);
    if (name == "playerInfo") return out.Set(name, std::move(playerInfo));
    if (const Value& value = entityInfo[name]; !value.IsNil()) {
      out.Set(name, Normalised<T>::Of(value));
    }
  }
  void operator()(UnknownFields, const Record& /*rest*/) {}
};

}  // namespace

PacketPlayerEntityInfo PacketPlayerEntityInfo::Init(const Record& entityInfo,
                                                    host::DataWatcher* dataWatcher,
                                                    bool isAllObject) {
  Record fields;
  for (const auto& [key, value] : entityInfo) {
    // Tables and other values that are not plain are dropped here, `playerInfo` excepted.
    if (IsPlain(value) || key == "playerInfo") fields.Set(key, value);
  }
  PacketPlayerEntityInfo packet(*FromValue<PlayerEntityInfoContent>(std::move(fields)));
  // Without a watcher `metadata` stays absent, and WritePacket then adds no `data` for it.
  if (dataWatcher) {
    packet.metadata =
        isAllObject ? dataWatcher->GetAllObjectList() : dataWatcher->UnwatchAndReturnAllWatched();
  }
  return packet;
}

Value PacketPlayerEntityInfo::WriteWhole(const Record& entityInfo, std::int64_t entityId,
                                         std::string_view username, Record playerInfo,
                                         const host::DataWatcher& dataWatcher) {
  Record out;
  const PlayerEntityInfoContent members;
  PlayerEntityInfoContent::Fields(members,
                                  WholeWriter{entityInfo, entityId, username, playerInfo, out});
  // What the packet has no member for, or a member of another type, follows as it stands.
  for (const auto& [key, value] : entityInfo) {
    // Contains protects what the writer has set: with an `entityId` argument of 5 and a 9 in
    // `entityInfo`, the message keeps 5.
    if ((IsPlain(value) || key == "playerInfo") && !out.Contains(key)) out.Set(key, value);
  }
  // Set after the loop, as is the metadata below, so that a plain `id` or `data` in the entity's
  // record cannot replace the packet's own.
  out.Set("id", Use<PacketTypes>().GetPacketId(typeid(PacketPlayerEntityInfo)));
  out.Set(kMetadataField,
          host::DataWatcher::WriteObjectsInListToData(dataWatcher.GetAllObjectList()));
  return out;
}

Record PacketPlayerEntityInfo::GetFields() const {
  Value fields = ToValue<PlayerEntityInfoContent>(*this);
  // Fields names no `id`, so one that turns up here comes from `unknown`.
  fields.Set("id", {});
  return std::move(fields.MutableRecord());
}

void PacketPlayerEntityInfo::ReadPacket(const Value& msg) {
  PacketOf::ReadPacket(msg);
  // The base has put `data` among the unknown fields. Erasing it there keeps it out of GetFields
  // and leaves `metadata` as its one holder.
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
