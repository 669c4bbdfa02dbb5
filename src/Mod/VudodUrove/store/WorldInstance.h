#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Fields.h"

namespace tovimar::vudod {

/// How a world's folder compares with its online copy.
enum class WorldStatus {
  /// The comparison got no answer.
  Unknown = 0,
  JustLocal = 1,
  JustRemote = 2,
  Equal = 3,
  LocalBigger = 4,
  RemoteBigger = 5,
};

/// What the signed-in user may do with a project.
enum class AccessLevel { NotFetched = 0, ReadOnly = 1, ReadWrite = 2 };

/// The platform's project object, as last fetched.
struct WorldProject {
  enum class Visibility { Public = 0, Private = 1 };

  std::optional<std::int64_t> memberCount;
  std::optional<Visibility> visibility;
  std::optional<ProjectId> parentProjectId;
  Record unknown;

  bool operator==(const WorldProject&) const = default;
  static void Fields(auto& self, auto&& field) {
    field("memberCount", self.memberCount);
    field("visibility", self.visibility);
    field("parentProjectId", self.parentProjectId);
    field(kUnknownFields, self.unknown);
  }
};

struct WorldOwner {
  std::optional<UserId> id;
  std::optional<std::string> username;
  Record unknown;

  bool operator==(const WorldOwner&) const = default;
  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("username", self.username);
    field(kUnknownFields, self.unknown);
  }
};

/// One world as the lists, the sync services and the pages see it. Make one with a builder below.
struct WorldInstance {
  /// What lists show.
  std::string text;
  /// Online it is the world's name; for an archive, the file's name without ".zip".
  std::string foldername;
  /// The name in the world's tag.
  std::string name;
  std::int64_t revision = 0;
  /// In bytes.
  std::int64_t size = 0;
  /// In seconds since 1970.
  std::optional<std::int64_t> modifyTime;
  /// The commit that holds the online version; absent in a local record.
  std::optional<std::string> lastCommitId;
  /// The folder, ending with "/", or the archive.
  std::string worldpath;
  /// Where the host loads it from.
  std::string remotefile;
  /// Absent in a local record, whose folder was never compared. That is not `Unknown`.
  std::optional<WorldStatus> status;
  WorldProject project;
  WorldOwner user;
  ProjectId wvProjectId = 0;
  /// The project that it was copied from.
  ProjectId fromProjectId = 0;
  bool hasPid = false;
  bool IsFolder = false;
  bool is_zip = false;
  /// Its project has several members, or its folder lies under "_shared".
  bool shared = false;
  bool communityWorld = false;
  /// 0 when it was not fetched.
  std::int64_t memberCount = 0;
  /// Account names; fetched only on entering and before an upload.
  std::vector<std::string> members;
  ProjectId parentProjectId = 0;
  AccessLevel level = AccessLevel::NotFetched;
  /// What other mods put into the record.
  Record unknown;

  bool operator==(const WorldInstance&) const = default;
};

/// A row is identified by `foldername`, `shared` and `is_zip`.
using WorldList = std::vector<WorldInstance>;

/// The full record of a world that the platform knows: derives `remotefile` and `hasPid`, and
/// makes `status` and `lastCommitId` present.
WorldInstance GenerateWorldInstance(WorldInstance fields);
/// The record of a world known only from its folder: derives the same, and drops whatever only
/// the platform can tell.
WorldInstance GenerateLocalWorldInstance(WorldInstance fields);

}  // namespace tovimar::vudod

namespace tovimar {

/// Reads numbers and flags that tag files keep as text. A local record is written without the
/// platform's fields, and a missing time as "".
template <>
struct Codec<vudod::WorldInstance> {
  static Value Write(const vudod::WorldInstance& world);
  static std::optional<vudod::WorldInstance> Read(const Value& value);
};

}  // namespace tovimar
