/*
 * Reads and changes the selected world in the Store. Changes work on a copy and are stored as the
 * last step, so a failed write or reply leaves the earlier selection as it was.
 */
#include "Mod/VudodUrove/helper/SelectedWorld.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/State.h"

namespace tovimar::vudod::SelectedWorld {

std::optional<WorldInstance> Get() { return Use<Store>().Get(keys::kCurrentWorld); }
void Set(const WorldInstance& world) { Use<Store>().Set(keys::kCurrentWorld, world); }

bool Rename(const std::string& name) {
  auto world = Get();
  if (!world) return false;
  // The whole tag is read and written back, so its other fields survive the new name.
  Record tag = LocalService::GetTag(world->worldpath);
  tag.Set("name", name);
  if (const Result<> written = LocalService::SetTag(world->worldpath, tag); !written) {
    NoticeFailure(written.Message());
    return false;
  }
  world->name = name;
  // The record follows only after the tag was written, which keeps the two names from drifting
  // apart.
  Set(*world);
  return true;
}

void SelectWithMembers(WorldInstance world, Callback<> done, Callback<> failed) {
  WevoraServiceProject::GetMembers(world.wvProjectId,
                                   [world, done, failed](const Reply& reply) mutable {
                                     // Leaves before Set, so the selection is unchanged.
                                     if (!reply.data.IsList()) return failed();
                                     // The copy may bring names along, and these would otherwise
                                     // appear beside the new ones.
                                     world.members.clear();
                                     for (const Value& member : reply.data.Items())
                                       world.members.push_back(member["username"].TextOr());
                                     // Stored before `done` runs, so that `done` can already read
                                     // it with Get.
                                     Set(world);
                                     done();
                                   });
}

}  // namespace tovimar::vudod::SelectedWorld
