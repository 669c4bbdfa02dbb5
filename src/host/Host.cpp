#include "host/Host.h"

#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/GeneralCommands.h"
#include "host/core/ModManager.h"
#include "host/ui/PageManager.h"

namespace tovimar::host {

void Host::StartMods(Mods mods) {
  ModManager& manager = Use<ModManager>();
  for (auto& mod : mods) manager.Add(std::move(mod));
  manager.Notify(&ModBase::Init);
}

void Host::StartDesktop(Mods mods) {
  RegisterGeneralCommands(running_);
  StartMods(std::move(mods));
  ApplyFilters("register_command", {std::make_shared<CommandRegistry>()});
  Use<ModManager>().Notify(&ModBase::OnInitDesktop);
}

void Host::Stop() {
  if (auto* pages = FindModule<PageManager>()) pages->CloseAll();
  Use<ModManager>().DestroyAll();
  running_.Reset();
}

}  // namespace tovimar::host
