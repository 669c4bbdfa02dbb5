/*
 * Turns the platform's record of a world into local terms: a typed OnlineWorld, a folder path and
 * the matching part of a WorldInstance. The codec reads leniently, so a missing field doesn't
 * reject the record; only a value that isn't a record does. Names are taken over unchecked there,
 * which makes OnlineWorldPath the place where they are tested before they become part of a path.
 */
#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"

#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kSharedFolder = "_shared";

}  // namespace

std::optional<std::string> OnlineWorldPath(const std::string& worldName,
                                           const std::optional<std::string>& foreignOwner) {
  if (!host::IsWorldFolderName(worldName)) return std::nullopt;
  const std::string worlds = Utils::GetWorldFolderFullPath();
  // A world without a foreign owner lies directly in the worlds folder, beside the folder that
  // holds the shared ones. With worlds in `W`, "castle" gives `W/castle/`, and with the owner
  // "ann" it gives `W/_shared/ann/castle/`.
  if (!foreignOwner) {
    // Downloading a world of that name would wipe out everybody else's.
    if (worldName == kSharedFolder) return std::nullopt;
    return fmt::format("{}/{}/", worlds, worldName);
  }
  // The owner's name becomes a path segment too, so it must pass the same test as the world's
  // name; a separator in it would move the folder elsewhere.
  if (!host::IsWorldFolderName(*foreignOwner)) return std::nullopt;
  return fmt::format("{}/{}/{}/{}/", worlds, kSharedFolder, *foreignOwner, worldName);
}

// The folder name doubles as the displayed text. The local path and the owner are left unset, as
// they depend on more than this record.
WorldInstance DescribeOnlineWorld(const OnlineWorld& world) {
  return {.text = world.worldName,
          .foldername = world.worldName,
          .revision = world.revision,
          .size = world.fileSize,
          .modifyTime = Utils::UnifiedTimestampFormat(world.updatedAt),
          .lastCommitId = world.commitId,
          .project = world.project,
          .wvProjectId = world.projectId,
          .fromProjectId = world.fromProjectId,
          .IsFolder = true,
          .level = world.level};
}

}  // namespace tovimar::vudod

namespace tovimar {

std::optional<vudod::OnlineWorld> Codec<vudod::OnlineWorld>::Read(const Value& value) {
  if (!value.IsRecord()) return std::nullopt;
  // A number that is missing or unreadable becomes 0, which for `projectId` is the value that
  // means no project. `userId` and the nested user's `id` bypass this helper and stay absent
  // instead.
  const auto number = [&](std::string_view name) { return value[name].ToInteger().value_or(0); };
  return vudod::OnlineWorld{
      .id = number("id"),
      .worldName = value["worldName"].TextOr(),
      .projectId = number("projectId"),
      .fromProjectId = number("fromProjectId"),
      .parentProjectId = number("parentProjectId"),
      .revision = number("revision"),
      .fileSize = number("fileSize"),
      .commitId = value["commitId"].TextOr(),
      .updatedAt = value["updatedAt"].TextOr(),
      .archiveUrl = value["archiveUrl"].TextOr(),
      .extra = value["extra"].Fields(),
      .level = static_cast<vudod::AccessLevel>(number("level")),
      .user = {.id = value["user"]["id"].ToInteger(),
               .username = value["user"]["username"].ToText()},
      .project = FromValue<vudod::WorldProject>(value["project"]).value_or(vudod::WorldProject()),
      .userId = value["userId"].ToInteger(),
      .username = value["username"].TextOr(),
      .memberCount = number("memberCount"),
      .source = value};
}

}  // namespace tovimar
