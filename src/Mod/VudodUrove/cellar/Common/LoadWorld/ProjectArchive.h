#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"
#include "host/world/RemoteWorld.h"

namespace tovimar::vudod {

/// The world of a project's detail, with its owner's name, in the form that is cached. Absent when
/// the detail names no uploaded world.
std::optional<OnlineWorld> WorldOfProject(const Value& detail);
/// The name in its tag, or else its folder's.
std::string DisplayName(const OnlineWorld& world);

/// A world at one of the platform's own addresses, to be fetched with the user's token.
std::optional<host::RemoteWorld> AuthorizedRemoteWorld(std::string_view url);
/// A package counts as whole; its checksum is tested when it is opened.
bool HoldsWorld(const std::filesystem::path& archive);
/// Tells the user about a download that is missing or holds no world, and deletes the latter.
bool CheckDownloadedArchive(ProjectId projectId, const std::filesystem::path& archive);

/// The archive of a project's world at one commit, and the two places that it can be fetched from.
class ProjectArchive {
 public:
  ProjectArchive(ProjectId projectId, OnlineWorld world);

  ProjectId GetProjectId() const { return projectId_; }
  const OnlineWorld& GetWorld() const { return world_; }
  /// The archive host, then the core API's CDN. One without a usable address is left out.
  const std::vector<host::RemoteWorld>& Sources() const { return sources_; }

  /// The source whose archive or package is on this machine; the later one, if both are.
  std::optional<host::RemoteWorld> FindOnDisk() const;
  bool HasPackage() const;
  void DeleteFromDisk() const;

  static std::filesystem::path PackageOf(const host::RemoteWorld& source);

 private:
  ProjectId projectId_;
  OnlineWorld world_;
  std::vector<host::RemoteWorld> sources_;
};

/// What the project was last entered at; absent when it never was.
std::optional<ProjectArchive> GetCachedArchive(ProjectId projectId);

}  // namespace tovimar::vudod
