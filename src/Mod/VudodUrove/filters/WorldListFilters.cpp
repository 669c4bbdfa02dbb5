/*
 * Routes the world list, creation, sharing and home world filters to their pages. Sharing depends
 * on the world that is open: a home world is saved, while other cases open the share page. Typed
 * project ids are turned into text here, and loading the home waits for a check by SyncMain.
 */
#include "Mod/VudodUrove/cellar/Create/Create.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/ShareWorld/ShareWorld.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/filters/Adapters.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/TypedProjectId.h"
#include "host/core/GameLogic.h"
#include "host/ui/Page.h"
#include "host/world/HomeWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::Filters {
namespace {

bool ShowWorldList() {
  // What Show gives is dropped for a fixed false, whereas "show_create_page" passes it on.
  Use<Create>().Show();
  return false;
}

bool IsInHomeWorld() {
  const auto world = GetEnteredWorld();
  // The search starts at index 1, so something must precede the suffix: "abc_main" matches at 3,
  // but "_main" alone does not. The name is not enough, and the generator tag must agree too.
  return world && world->foldername.find("_main", 1) != std::string::npos &&
         Use<host::WorldCommon>().GetWorldTag("world_generator") == host::HomeWorld::kGenerator;
}

bool ShowSharePage(Args arguments) {
  if (!IsInHomeWorld()) {
    ShareWorld::Init(Forward(arguments[0]));
  } else if (const Result<> saved = host::TamberlynMiniChunkGenerator::OnSaveWorld(); !saved) {
    NoticeFailure(saved.Message());
  }
  return false;
}

Value GetProjectIdText(Args arguments) {
  const auto projectId = GetProjectId(arguments[0].TextOr());
  // The id goes back as text, so "p123" gives "123". False means that no id was recognised.
  return projectId ? Value(std::to_string(*projectId)) : Value(false);
}

void EnterMyHome() {
  // The command is handed over as a callback, so the home loads only when SyncMain calls it.
  SyncMain::CheckAndUpdatedBeforeEnterMyHome(
      [] { host::GameLogic::RunCommand("/loadworld home"); });
}

}  // namespace

Table WorldListFilters() {
  return {
      {"InternetLoadWorld.ShowPage", ShowWorldList},
      {"show_create_page", [] { return Use<Create>().Show(); }},
      {"OnClickCreateWorld", CreateWorld::OnClickCreateWorld},
      {"SaveWorldPage.ShowSharePage", ShowSharePage},
      {"cellar.share_world.init", [](Args args) { ShareWorld::Init(Forward(args[0])); }},
      {"get_project_id_by_lesson_id", GetProjectIdText},
      {"check_and_updated_before_enter_my_home", EnterMyHome},
      {"cellar.sync.sync_main.sync_to_data_source_by_world_name",
       [](Args args) {
         SyncMain::SyncToDataSourceByWorldName(args[0].TextOr(), Forward(args[1]));
       }},
  };
}

}  // namespace tovimar::vudod::Filters
