#include "app/Application.h"

#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/ui/MainLogin.h"
#include "zem_mod/AutoUpdater/Updates.h"
#include "zem_mod/GoogleAnalytics/ScriptModule.h"
#include "zem_mod/OmbrinMod/OmbrinMod.h"
#include "zem_mod/TamberlynClient/ScriptModules.h"
#include "zem_mod/TamberlynClient/TamberlynClient.h"

namespace tovimar::app {

Application::Application(host::Mods mods) {
  Use<host::Host>().StartDesktop(std::move(mods));
  lifetime_.Keep(Use<host::Filters>().AddFilter("show_updater_page", [](Args arguments) {
    autoupdater::UpdaterPage::Show();
    return arguments[0];
  }));
  // Code blocks load the local combat and the analytics packages by their names, and the game
  // network's libraries by their paths.
  lifetime_.Keep(ombrin::RegisterScriptModule());
  lifetime_.Keep(analytics::RegisterScriptModule());
  tamberlyn::RegisterScriptModules(lifetime_);
  // A mod sets the flag when the application must not update itself.
  auto& login = Use<host::MainLogin>();
  if (!std::exchange(login.state.isUpdaterStarted, true))
    Use<autoupdater::Updates>().CheckAtStart();
  // A launcher that starts the application says so.
  if (GetEnvironment().Setting("platform_connector") == "tamberlyn")
    Use<tamberlyn::TamberlynClient>().Init();
  login.NextStep();
}

Application::~Application() { Use<host::Host>().Stop(); }

}  // namespace tovimar::app
