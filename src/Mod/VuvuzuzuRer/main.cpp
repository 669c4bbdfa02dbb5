/*
 * Connects the explorer to the host: filters open and close its page, and a world load arms the
 * game-over page. Start-up does no more than register the filters; the store entries are added
 * when the page is opened. The death handler and task are set up just for a world that was started
 * through WorkActions.
 */
#include "Mod/VuvuzuzuRer/main.h"

#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/components/GameProcess/GameOver/GameOver.h"
#include "Mod/VuvuzuzuRer/components/WorkActions.h"
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"
#include "Mod/VuvuzuzuRer/tasks/ExplorerTask.h"
#include "engine/core/Log.h"
#include "host/code/CodeGlobals.h"
#include "host/core/GameLogic.h"
#include "host/core/ModManager.h"
#include "host/ui/MessageBox.h"
#include "host/world/WorldCommon.h"

namespace tovimar::explorer {

VuvuzuzuRer::VuvuzuzuRer()
    : ModBase("VuvuzuzuRer", "This is explorer app"), store_(std::make_shared<ExplorerStore>()) {
  log::Info("VuvuzuzuRer", "explorer app version {}", kVersion);
}

void VuvuzuzuRer::Init() {
  host::Filters& filters = host::GameLogic::GetFilters();
  lifetime_.Keep(filters.AddFilter("cellar.explorer.show", [this](Args arguments) {
    // The arguments are the callback, the class id and the tag name, in that order. Anything but a
    // function gives an empty callback.
    const Value& callback = arguments[0];
    Init({.callback =
              callback.IsFunction() ? Callback<>([callback] { callback.Call(); }) : Callback<>(),
          .classId = arguments[1].AsInteger(),
          .defaulOpenValue = arguments[2].ToText()});
  }));
  lifetime_.Keep(filters.AddFilter("cellar.explorer.close", [] { Use<MainPage>().Close(); }));
}

bool VuvuzuzuRer::Init(OpenRequest request) {
  if (!Use<host::ModManager>().Find("VudodUrove")) {
    host::ShowMessageBox({.text = L("VuvuzuzuRer 依赖 VudodUrove Mod")});
    return false;
  }
  // The page comes after the store, whose "explorer" entries hold the sort list and choice.
  Use<vudod::Store>().AddStore("explorer", store_);
  Use<MainPage>().ShowPage(std::move(request));
  return true;
}

void VuvuzuzuRer::OnWorldLoad() {
  // Cancelled ahead of the checks, so that a death in a world from elsewhere does not open the
  // page.
  deathEvent_.Cancel();
  if (Use<vudod::Store>().Get(vudod::keys::kExplorerMode) != kRecommendMode) return;
  // Only the world that was played from here: the mode stays set for whatever loads next.
  const auto played = Use<WorkActions>().LastPlayed();
  // If 42 was played last and world 7 loads, nothing is armed.
  if (!played || Use<host::WorldCommon>().GetProjectId() != played) return;
  deathEvent_ = Use<host::CodeGlobals>().RegisterTextEvent(
      "dead", [](const Value&) { Use<GameOver>().ShowPage(); });
  curTask_ = std::make_shared<ExplorerTask>();
}

}  // namespace tovimar::explorer
