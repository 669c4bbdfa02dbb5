#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/VudodUrove/store/WorldInstance.h"

namespace tovimar::vudod {

/// The platform's record of an uploaded world, as a list or a project's detail gives it. It is only
/// ever read; what is missing reads as 0 or "".
struct OnlineWorld {
  Id id = 0;
  /// The folder name. It comes from outside: see OnlineWorldPath.
  std::string worldName;
  ProjectId projectId = 0;
  ProjectId fromProjectId = 0;
  ProjectId parentProjectId = 0;
  std::int64_t revision = 0;
  std::int64_t fileSize = 0;
  std::string commitId;
  std::string updatedAt;
  std::string archiveUrl;
  /// `worldTagName`, `commitIds`, `coverUrl`, `communityWorld`.
  Record extra;
  AccessLevel level = AccessLevel::NotFetched;

  // In a list.
  WorldOwner user;
  WorldProject project;

  // From a project's detail.
  std::optional<UserId> userId;
  std::string username;
  std::int64_t memberCount = 0;

  /// The record as it came, which is what ToValue gives.
  Value source;
};

/// The folder, ending with "/", that a world has on this machine: under "_shared/<owner>/" when it
/// has a `foreignOwner`. Absent when a name is not one plain path segment.
std::optional<std::string> OnlineWorldPath(const std::string& worldName,
                                           const std::optional<std::string>& foreignOwner);

/// The fields of a world record that follow from the platform's record alone.
WorldInstance DescribeOnlineWorld(const OnlineWorld& world);

}  // namespace tovimar::vudod

namespace tovimar {

template <>
struct Codec<vudod::OnlineWorld> {
  static Value Write(const vudod::OnlineWorld& world) { return world.source; }
  static std::optional<vudod::OnlineWorld> Read(const Value& value);
};

}  // namespace tovimar
