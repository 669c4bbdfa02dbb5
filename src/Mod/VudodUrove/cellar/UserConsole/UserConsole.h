#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "engine/core/Callback.h"
#include "engine/runtime/Timer.h"
#include "host/ui/Page.h"

namespace tovimar::vudod {

/// The window that lists the user's worlds on this machine and online, with the account corner
/// beside it: `Use<UserConsole>()`. The list and its rows belong to console::WorldList, the
/// account corner to UserInfo; this class opens and closes the window and handles the buttons
/// around the list.
class UserConsole {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.UserConsole";

  /// Only refreshes the list when the console is open already, and then gives true. The first
  /// time in a run it also signs the user in, if it can.
  bool ShowPage();
  /// When a world has been entered, gives `world/currentWorld` back to it first, since choosing
  /// rows changes that.
  void ClosePage();
  /// Redraws the console after `time`, when it is open.
  void Refresh(Duration time = 10ms);
  bool IsShowUserConsole() const;
  /// Back to the host's choice of the way to sign in, where the host offers one.
  void EnterMainLogin();

  /// Shows the search field.
  static void InputSearchContent();
  static bool IsMCVersion();
  /// The system's file manager, on the worlds folder.
  static void OnImportWorld();
  /// The explorer, when its mod is there. `callback` is handed to it.
  static void OnClickOfficialWorlds(const Value& callback = {});
  void CreateNewWorld();
  static void ShowHistoryManager();

  /// From "123" (below 99999), "p123" or a link with "/pbl/project/123".
  static std::optional<ProjectId> GetProjectId(std::string_view text);
  static void HandleWorldId(ProjectId pid, CommonLoadWorld::RefreshMode refreshMode =
                                               CommonLoadWorld::RefreshMode::ByRevision);

  /// Gives the world of that row a new name, here and online, without carrying an older copy over
  /// a newer one. True when the change was started; `callback` runs once it is done.
  bool WorldRename(std::size_t currentItemIndex, const std::string& tempModifyWorldname,
                   Callback<> callback = {});

 private:
  void Bind(host::Page& page);
  void BindAccount(host::Page& page);
  void BindRows(host::Page& page);
  /// Copies what the account corner and the buttons show into the page.
  void Fill(host::Page& page);
  /// False when it started a sign-in that refreshes the list when it succeeds.
  bool SignInOnce();

  bool notFirstTimeShown_ = false;
};

}  // namespace tovimar::vudod
