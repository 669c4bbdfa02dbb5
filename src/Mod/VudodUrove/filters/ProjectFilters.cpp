/*
 * Builds the table that joins filter names to the exit dialog, the menus, entry into worlds and
 * the panorama. Handlers read their arguments by position and check or convert them before they
 * pass them on. What a handler returns is its answer to the filter, so an empty Value, a bool and
 * a returned argument are different answers.
 */
#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/cellar/Menu/Menu.h"
#include "Mod/VudodUrove/cellar/Panorama/Panorama.h"
#include "Mod/VudodUrove/cellar/WorldExitDialog/WorldExitDialog.h"
#include "Mod/VudodUrove/command/Command.h"
#include "Mod/VudodUrove/command/Menu.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "engine/runtime/State.h"

namespace tovimar::vudod::Filters {
namespace {

Value ShowExitDialog(Args arguments) {
  // The dialog's result can go only to this function, so without one no page opens and the answer
  // is empty.
  const Value callback = arguments[0]["callback"];
  if (!callback.IsFunction()) return {};
  // The lambda holds its own copy of the callback and so does not depend on this call's arguments.
  const bool shown = WorldExitDialog::ShowPage(
      [callback](host::DialogResult result) { callback.Call({ToValue(result)}); });
  // Until the entered world is known, the host's own question serves.
  return shown ? Value() : arguments[0];
}

Value AddProjectMenu(Args arguments) {
  using Menus = std::vector<host::MenuItem>;
  // An argument that is not a list of menu items counts as an empty menu, and Init still runs.
  return ToValue(Menu::Init(FromValue<Menus>(arguments[0]).value_or(Menus())));
}

bool RunQueuedCommands() {
  Use<VudodUroveCommand>().ExecAfterLoadWorldCommands();
  return true;
}

/// Takes an id, a flag and a release's id.
auto EnterRelease(void (*enter)(std::string_view, bool, std::string_view)) {
  return [enter](Args arguments) {
    const auto id = arguments[0].ToText();
    const auto preRelease = arguments[1].AsBool();
    const auto releaseId = arguments[2].ToText();
    // This tests presence, not truth: a flag of false still enters the world, while a missing one
    // stops the call.
    if (id && preRelease && releaseId) enter(*id, *preRelease, *releaseId);
  };
}

}  // namespace

Table ProjectFilters() {
  return {
      {"ShowExitDialog", ShowExitDialog},
      {"desktop_menu", AddProjectMenu},
      {"menu_command", [](Args arguments) { return MenuCommand::Call(arguments[2].TextOr()); }},
      {"OnWorldInitialRegionsLoaded", RunQueuedCommands},
      {"show_panorama", [] { Panorama::ShowCreate(true); }},
      {"cellar.common.common_load_world.enter_community_world",
       CommonLoadWorld::EnterCommunityWorld},
      {"cellar.common.common_load_world.enter_course_world",
       EnterRelease(CommonLoadWorld::EnterCourseWorld)},
      {"cellar.common.common_load_world.enter_homework_world",
       EnterRelease(CommonLoadWorld::EnterHomeworkWorld)},
  };
}

}  // namespace tovimar::vudod::Filters
