#include "app/Application.h"

#include "common/models/blocks/BlockFile.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/entities/EntityBlockModel.h"
#include "host/ui/MainLogin.h"
#include "zem_mod/AutoUpdater/UpdaterPage.h"
#include "zem_mod/AutoUpdater/Updates.h"
#include "zem_mod/GoogleAnalytics/ScriptModule.h"
#include "zem_mod/OmbrinMod/OmbrinMod.h"
#include "zem_mod/TamberlynClient/ScriptModules.h"
#include "zem_mod/TamberlynClient/TamberlynClient.h"

namespace tovimar::app {
namespace {

Result<std::vector<host::BlockRow>> ReadBlockModel(const fs::Path& path) {
  auto file = common::BlockFile::Load(path);
  if (!file) return file.GetError();
  std::vector<host::BlockRow> rows;
  rows.reserve(file->rows.size());
  for (const common::BlockRow& row : file->rows) {
    rows.push_back({row.pos,
                    {row.blockId.value_or(common::kColorBlockId), row.blockData.value_or(0)},
                    row.blockContent});
  }
  return rows;
}

}  // namespace

Application::Application(host::Mods mods) {
  // The host draws placed block models; their file is the shared model code's.
  Use<host::BlockModelFiles>().reader = ReadBlockModel;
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
