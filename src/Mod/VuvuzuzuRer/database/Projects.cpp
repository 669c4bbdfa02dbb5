/*
 * Keeps downloaded and favourite projects in one local-data record. Nothing is cached: a query
 * loads the whole record, and a change loads it, alters the copy and saves it back. A change made
 * to a loaded copy is therefore lost unless Save follows.
 */
#include "Mod/VuvuzuzuRer/database/Projects.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::explorer::Projects {
namespace {

constexpr char kKey[] = "projects";

struct Data {
  std::vector<DownloadedProject> downloadedProjects;
  std::vector<ProjectId> favoriteProjects;
  // Takes the record's other fields, so that a save writes them back.
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("downloadedProjects", self.downloadedProjects);
    field("favoriteProjects", self.favoriteProjects);
    field(kUnknownFields, self.unknown);
  }
};

Data GetAllData() {
  // A record that is absent or cannot be read counts as empty.
  return FromValue<Data>(Use<host::LocalData>().LoadLocalData(kKey)).value_or(Data());
}
bool Save(const Data& data) { return Use<host::LocalData>().SaveLocalData(kKey, ToValue(data)); }

}  // namespace

bool IsProjectDownloaded(ProjectId projectId) {
  return GetDownloadedProject(projectId).has_value();
}

std::optional<DownloadedProject> GetDownloadedProject(ProjectId projectId) {
  // The loop keeps the loaded data alive until it ends, and as that is a private copy, the match
  // can be moved out.
  for (DownloadedProject& project : GetAllData().downloadedProjects) {
    if (project.projectId == projectId) return std::move(project);
  }
  return std::nullopt;
}

bool SetDownloadedProject(const Value& detail) {
  const auto projectId = detail["id"].AsInteger();
  if (!projectId || !detail["world"].IsRecord()) return false;

  Data data = GetAllData();
  auto& projects = data.downloadedProjects;
  // A second download of a project overwrites its entry in place, so an id is listed once.
  const auto earlier = std::ranges::find(projects, *projectId, &DownloadedProject::projectId);
  (earlier == projects.end() ? projects.emplace_back() : *earlier) = {*projectId,
                                                                      detail["world"].Fields()};
  return Save(data);
}

void SetFavoriteProject(ProjectId projectId) {
  Data data = GetAllData();
  // Appends without a search; WorkActions::SetFavorite asks IsFavoriteProject first.
  data.favoriteProjects.push_back(projectId);
  Save(data);
}

void RemoveFavoriteProject(ProjectId projectId) {
  Data data = GetAllData();
  // Takes out every copy of the id.
  std::erase(data.favoriteProjects, projectId);
  Save(data);
}

bool IsFavoriteProject(ProjectId projectId) {
  return std::ranges::count(GetAllFavoriteProjects(), projectId) > 0;
}
std::vector<ProjectId> GetAllFavoriteProjects() { return GetAllData().favoriteProjects; }

}  // namespace tovimar::explorer::Projects
