/*
 * Maps the names of the project menu to actions on the entered world. One table serves both uses:
 * Init adds its listed names to the help of `/menu`, and Call looks a name up in it and runs the
 * action. A new entry therefore needs only a new row.
 */
#include "Mod/VudodUrove/command/Menu.h"

#include "Mod/VudodUrove/cellar/MemberManager/MemberManager.h"
#include "Mod/VudodUrove/cellar/OpusSetting/OpusSetting.h"
#include "Mod/VudodUrove/cellar/ShareWorld/ShareWorld.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/data/Url.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/Shell.h"

namespace tovimar::vudod::MenuCommand {
namespace {

void OpenUserOpusPage() {
  // Project id 0 means that the world has no project, so there is no page to open.
  if (const ProjectId projectId = GetEnteredProjectId())
    Use<host::Shell>().OpenUrl(WevoraService::GetProjectUrl(projectId));
}

void OpenUserPage() {
  const auto world = GetEnteredWorld();
  if (!world || !world->user.username) return;
  Use<host::Shell>().OpenUrl(WevoraService::GetWevoraUrl() + "/u/" +
                             url::Encode(*world->user.username));
}

struct Entry {
  std::string_view name;
  void (*action)();
  // False keeps a name out of the help, while Call still accepts it.
  bool listed = true;
};

// The actions are plain function pointers, so a lambda in this table must not capture anything.
constexpr Entry kEntries[] = {{"project.share", [] { ShareWorld::Init(); }},
                              {"project.index", OpenUserOpusPage},
                              {"project.author", OpenUserPage},
                              {"project.setting", OpusSetting::Show},
                              {"project.member", [] { Use<MemberManager>().Show(); }, false},
                              {"project.apply", MemberManager::ShowApply}};

}  // namespace

void Init() {
  auto& commands = Use<host::CommandManager>();
  // The host's command must already be registered; without it the help is not extended.
  const auto own = commands.Commands().find("menu");
  if (own == commands.Commands().end()) return;
  // A copy is extended and registered again, which keeps the existing handler. A second run would
  // list the names twice; VudodUroveCommand::Init guards against that.
  host::SlashCommand menu = *own->second;
  menu.desc += '\n';
  for (const Entry& entry : kEntries) {
    if (entry.listed) menu.desc += fmt::format("/menu {}\n", entry.name);
  }
  commands.Register(std::move(menu)).Detach();
}

bool Call(std::string_view text) {
  const auto name = host::CmdParser(text).ParseString();
  if (!name) return false;
  // Counted before the lookup, so names that match no entry are recorded too.
  Use<EventTrackingService>().Click("click.menu." + *name);
  for (const Entry& entry : kEntries) {
    if (entry.name != *name) continue;
    entry.action();
    // True means that the name was known, not that something opened: without an entered world,
    // OpenUserPage simply returns.
    return true;
  }
  return false;
}

}  // namespace tovimar::vudod::MenuCommand
