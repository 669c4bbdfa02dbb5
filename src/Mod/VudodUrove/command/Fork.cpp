/*
 * Turns a project into a local world: its details are fetched, its archive is downloaded into a
 * folder, and the tag there is rewritten to record the origin. OpenOrForkWorld puts a check of the
 * disk in front, so a world already there is opened and not fetched again. A folder counts as a
 * world once it has a tag file.
 */
#include "Mod/VudodUrove/command/Fork.h"

#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

bool MarkAsFork(const std::string& folder, ProjectId source,
                const std::optional<std::string>& newName) {
  Record tag = LocalService::GetTag(folder);
  const std::string earlier = tag["fromProjects"].TextOr();
  // Erasing the project id detaches the copy from its source, and the erased id joins the list of
  // origins. With "12,34" recorded and the id 56 in the tag, the list becomes "12,34,56"; if the
  // tag has no id, `source` is added instead.
  const std::string origin = tag.Erase("wvProjectId").TextOr(std::to_string(source));
  tag.Set("fromProjects", earlier.empty() ? origin : earlier + ',' + origin);
  if (newName) tag.Set("name", *newName);

  const Result<> written = LocalService::SetTag(folder, tag);
  if (!written) NoticeFailure(written.Message());
  return static_cast<bool>(written);
}

}  // namespace

std::optional<std::string> DesignHouseFolder(std::string_view name) {
  if (!host::IsWorldFolderName(name)) return std::nullopt;
  return fmt::format("{}/{}/", host::kWorldsFolder, name);
}

bool HasTag(const std::string& folder) { return fs::Exists(fs::Path(folder) / host::kTagFile); }

void ForkProject(ProjectId projectId, const std::string& folder, std::optional<std::string> newName,
                 Callback<const std::optional<std::string>&> done) {
  const auto onDetail = [=](const Reply& reply) {
    // Details that yield no world end the fork before anything is downloaded.
    const auto world = WorldOfProject(reply.data);
    if (!world) return done(std::nullopt);
    LocalServiceWorld::DownLoadZipWorld(
        {world->worldName, world->username}, world->commitId, folder, [=](bool downloaded) {
          const bool forked = downloaded && MarkAsFork(folder, projectId, newName);
          // The answer is the project's own name, even when the tag was given `newName`.
          done(forked ? std::optional(world->worldName) : std::nullopt);
        });
  };
  // A request that was not started brings no reply, so the failure is answered here.
  if (!WevoraServiceProject::GetProject(projectId, onDetail)) done(std::nullopt);
}

void OpenOrForkWorld(ProjectId projectId, const std::string& name, bool replaceName,
                     Callback<const std::string&, const std::string&> open) {
  const auto folder = DesignHouseFolder(name);
  if (!folder) return NoticeFailure(L("不能用作世界的名字：{}", name));
  if (HasTag(*folder)) {
    // `replaceName` has no effect on a world that exists, and one whose tag has no name is not
    // opened.
    if (const auto title = LocalService::GetTag(*folder)["name"].ToText()) open(*folder, *title);
    return;
  }
  ForkProject(projectId, *folder, replaceName ? std::optional(name) : std::nullopt,
              [=, closeBox = ShowWaitBox()](const std::optional<std::string>& title) {
                // Closed before the result is looked at, so that a failed fork does not leave the
                // box open.
                closeBox();
                if (title) open(*folder, *title);
              });
}

}  // namespace tovimar::vudod
