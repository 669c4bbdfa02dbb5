/*
 * Builds world records and converts them to and from stored values. Two field lists, local and
 * platform, drive writing, reading and the reset in the local builder. The presence of `status`
 * tells the two kinds of record apart, so the builders and the codec must agree on it.
 */
#include "Mod/VudodUrove/store/WorldInstance.h"

namespace tovimar::vudod {
namespace {

void Derive(WorldInstance& world) {
  if (world.remotefile.empty()) world.remotefile = "local://" + world.worldpath;
  world.hasPid = world.wvProjectId != 0;
}

void ForEachLocalField(auto& world, auto&& field) {
  field("text", world.text);
  field("foldername", world.foldername);
  field("name", world.name);
  field("revision", world.revision);
  field("size", world.size);
  field("modifyTime", world.modifyTime);
  field("worldpath", world.worldpath);
  field("remotefile", world.remotefile);
  field("wvProjectId", world.wvProjectId);
  field("fromProjectId", world.fromProjectId);
  field("hasPid", world.hasPid);
  field("IsFolder", world.IsFolder);
  field("is_zip", world.is_zip);
  field("shared", world.shared);
  field("communityWorld", world.communityWorld);
  field("parentProjectId", world.parentProjectId);
}

// A field's place matters: those listed here are cleared by `GenerateLocalWorldInstance` and may
// be left out on writing.
void ForEachPlatformField(auto& world, auto&& field) {
  field("lastCommitId", world.lastCommitId);
  field("status", world.status);
  field("project", world.project);
  field("user", world.user);
  field("memberCount", world.memberCount);
  field("members", world.members);
  field("level", world.level);
}

// Only true and the text "true" count as set; anything else, such as 1, reads as false.
void ReadField(const Value& value, bool& flag) { flag = value == true || value == "true"; }
void ReadField(const Value& value, std::int64_t& number) { number = value.ToInteger().value_or(0); }

template <typename T>
void ReadField(const Value& value, T& member) {
  // A value that cannot be read leaves the member at its default instead of failing the whole
  // record.
  if (auto read = FromValue<T>(value)) member = std::move(*read);
}

}  // namespace

WorldInstance GenerateWorldInstance(WorldInstance fields) {
  Derive(fields);
  if (!fields.status) fields.status = WorldStatus::Unknown;
  if (!fields.lastCommitId) fields.lastCommitId.emplace();
  return fields;
}

WorldInstance GenerateLocalWorldInstance(WorldInstance fields) {
  Derive(fields);
  ForEachPlatformField(fields, []<typename T>(std::string_view, T& member) { member = T{}; });
  return fields;
}

}  // namespace tovimar::vudod

namespace tovimar {

Value Codec<vudod::WorldInstance>::Write(const vudod::WorldInstance& world) {
  // Starts from the foreign fields, so that a known field of the same name wins.
  Record record = world.unknown;
  vudod::ForEachLocalField(
      world, [&](std::string_view name, const auto& member) { record.Set(name, ToValue(member)); });
  vudod::ForEachPlatformField(world, [&]<typename T>(std::string_view name, const T& member) {
    // With a status, every platform field is written, defaults included. Without one, a member
    // count of 0 is left out but 3 is written.
    if (world.status || member != T{}) record.Set(name, ToValue(member));
  });
  // Has to follow the loops, since it overwrites what they stored under this name.
  if (!world.modifyTime) record.Set("modifyTime", "");
  return record;
}

std::optional<vudod::WorldInstance> Codec<vudod::WorldInstance>::Read(const Value& value) {
  if (!value.IsRecord()) return std::nullopt;
  vudod::WorldInstance world;
  std::vector<std::string_view> known;
  // Notes each name as it is read, so that only fields outside both lists end up in `unknown`.
  const auto read = [&](std::string_view name, auto& member) {
    vudod::ReadField(value[name], member);
    known.push_back(name);
  };
  vudod::ForEachLocalField(world, read);
  vudod::ForEachPlatformField(world, read);
  detail::CopyMissingFields(value.Fields(), known, world.unknown);
  return world;
}

}  // namespace tovimar
