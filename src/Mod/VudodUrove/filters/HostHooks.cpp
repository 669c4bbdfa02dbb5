/*
 * Answers the host's filters for updates, login, the server page, user events, mode changes and
 * exit. The handlers turn untyped arguments into calls on the mod's dialogs, its store and the
 * event tracking, and the table at the end ties each to its filter name. Event data takes two
 * ways: CountUserEvent calls the tracking service itself, while TrackModeChange applies another
 * filter.
 */
#include "Mod/VudodUrove/cellar/ClientUpdateDialog/ClientUpdateDialog.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/Server/Server.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/Options.h"
#include "host/online/UserRecord.h"
#include "host/ui/Desktop.h"

namespace tovimar::vudod::Filters {
namespace {

using EventType = EventTrackingService::EventType;

void ShowClientUpdaterNotice() {
  Use<MsgBox>().Show(Utils::IsEnglish() ? "checking for updates..." : "正在检查更新， 请稍候...",
                     {.align = gui::Anchor::Center});
}

/// The updater offers its two versions as functions.
bool ShowClientUpdateDialog(Args args) {
  const Value& updater = args[1];
  ClientUpdateDialog::Show({.latestVersion = updater["getLatestVersion"].Call().TextOr(),
                            .curVersion = updater["getCurVersion"].Call().TextOr(),
                            .curGame = args[2].TextOr()});
  return true;
}

/// Takes over what the host has kept across a restart.
bool ShowLoginModePage() {
  Store& store = Use<Store>();
  const auto& restart = Use<host::RestartTable>();
  // An absent value removes its key, so nothing older is left in the store. All three keys are
  // settled before the login page is shown.
  store.SetOrRemove(keys::kToken, Use<host::UserRecord>().wevoratoken);
  store.SetOrRemove(keys::kUsername, restart.username);
  store.SetOrRemove(keys::kWhereAnonymousUser, FromValue<Place>(restart.whereAnonymousUser));
  Use<MainLogin>().Show();
  return false;
}

bool CheckSignedIn(Args args) {
  Use<LoginModal>().CheckSignedIn(args[1].ToText(), AfterLogin::FromValue(args[2]));
  return true;
}

// Each path gives back args[0], so the filter's value passes through unchanged.
Value CountUserEvent(Args args) {
  const std::string* category = args[0].AsString();
  const std::vector<std::string> action = text::Words(args[1].TextOr(), ":");
  // A category that is not text or an action without words is not counted.
  if (!category || action.empty()) return args[0];

  // Only the first word of the action counts: category "block" with action "create:62" gives
  // "click.world.block.create".
  const std::string name = fmt::format("click.world.{}.{}", *category, action.front());
  Use<EventTrackingService>().Click(name);
  // The comparisons count as 1 or 0, so creating a block gives 1, destroying one gives -1 and any
  // other event 0, which leaves the store alone.
  const int change = (name == "click.world.block.create") - (name == "click.world.block.destroy");
  if (change != 0) {
    Store& store = Use<Store>();
    store.Set(keys::kBlockCount, store.GetOr(keys::kBlockCount) + change);
  }
  return args[0];
}

/// Goes through "user_behavior", so that every handler of that filter sees the events.
void TrackModeChange(Args args) {
  // Mode changes made before the world has finished loading are not reported.
  if (!Use<Store>().GetOr(keys::kLoadWorldFinish)) return;
  const std::string mode = args[0].TextOr();
  // Every mode other than the editor's counts as play.
  const bool editing = mode == host::GameMode::kEditor;
  // Sends one step, "started" or "ended", of the edit or the play period.
  const auto period = [](bool edit, const char* step) {
    host::ApplyFilters("user_behavior", {ToValue(EventType::Duration),
                                         edit ? "duration.world.edit" : "duration.world.play",
                                         Record{{step, true}}});
  };

  host::ApplyFilters("user_behavior", {ToValue(EventType::Click),
                                       editing ? "click.world.edit" : "click.world.play"});
  // Compares the host's present mode with the requested one. Going from play to the editor ends
  // "duration.world.play" and then starts "duration.world.edit"; asking for the mode that is
  // already set ends nothing and only sends "started".
  if (Use<host::GameMode>().GetMode() != mode) period(!editing, "ended");
  period(editing, "started");
}

void OnExit(Args args) {
  // Saved first, because the queue is in memory and either way out below may end the program.
  Use<EventTrackingService>().SaveToDisk();
  // When offline mode is forced, the desktop exits directly and the function in args[2] is not
  // called.
  if (Use<host::Options>().isForceOffline) return Use<host::Desktop>().ForceExit();
  args[2].Call();
}

}  // namespace

// The names are the contract with whoever applies the filters: a handler under another spelling is
// not reached. Handlers that return nothing give nil.
Table HostHooks() {
  return {
      {"cellar.client_update_dialog.show", ShowClientUpdateDialog},
      {"ShowClientUpdaterNotice", ShowClientUpdaterNotice},
      {"HideClientUpdaterNotice", [] { Use<MsgBox>().Close(); }},
      {"cellar.main_login.show_login_mode_page", ShowLoginModePage},
      {"LoginModal.CheckSignedIn", CheckSignedIn},
      {"show_server_page", Server::ShowPage},
      {"user_event_stat", CountUserEvent},
      {"set_mode", TrackModeChange},
      {"on_exit", OnExit},
      {"download_remote_world_show_bbs", [] { return false; }},
  };
}

}  // namespace tovimar::vudod::Filters
