/*
 * Starts the desktop with its mods and takes both down again, with running_ handed to the start
 * steps and reset at the very end of Stop.
 */
#include "host/Host.h"

#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/GeneralCommands.h"
#include "host/core/ModManager.h"
#include "host/online/NetworkMain.h"
#include "host/ui/Desktop.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"
#include "host/world/Game.h"
#include "host/world/WorldCommands.h"
#include "host/world/WorldWriter.h"

namespace tovimar::host {

void Host::StartMods(Mods mods) {
  ModManager& manager = Use<ModManager>();
  for (auto& mod : mods) manager.Add(std::move(mod));
  // Init waits until every mod is added, so the order of the list does not decide which mods are
  // registered by then.
  manager.Notify(&ModBase::Init);
}

void Host::StartDesktop(Mods mods) {
  FinishCommittedSaves();
  fs::RemoveDeadDrafts(".");
  RegisterGeneralCommands(running_);
  RegisterWorldCommands(running_);
  RegisterNetworkCommands(running_);
  running_.Keep(Use<gui::Screen>().SetScene(Use<WorldView>()));
  Use<Desktop>().Start(running_);
  StartMods(std::move(mods));
  // This follows Init, so that filters which mods add there take part.
  ApplyFilters("register_command", {std::make_shared<CommandRegistry>()});
  Use<ModManager>().Notify(&ModBase::OnInitDesktop);
}

void Host::Stop() {
  // The game and the pages may not exist, hence the null checks.
  if (auto* game = FindModule<Game>()) game->Exit();
  if (auto* pages = FindModule<PageManager>()) pages->CloseAll();
  Use<ModManager>().DestroyAll();
  running_.Reset();
}

}  // namespace tovimar::host
