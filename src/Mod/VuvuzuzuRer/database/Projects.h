#pragma once

#include <optional>
#include <vector>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Fields.h"

/// The projects that were downloaded or marked on this machine: the local-data record "projects".
namespace tovimar::explorer::Projects {

using vudod::ProjectId;

struct DownloadedProject {
  ProjectId projectId = 0;
  /// As the platform sent it; it has `archiveUrl` and `revision`.
  Record world;

  static void Fields(auto& self, auto&& field) {
    field("projectId", self.projectId);
    field("world", self.world);
  }
};

bool IsProjectDownloaded(ProjectId projectId);
std::optional<DownloadedProject> GetDownloadedProject(ProjectId projectId);
/// From a project's detail; false when it lacks `id` or `world`.
bool SetDownloadedProject(const Value& detail);

void SetFavoriteProject(ProjectId projectId);
void RemoveFavoriteProject(ProjectId projectId);
bool IsFavoriteProject(ProjectId projectId);
std::vector<ProjectId> GetAllFavoriteProjects();

}  // namespace tovimar::explorer::Projects
