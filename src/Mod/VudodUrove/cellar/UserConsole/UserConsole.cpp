/*
 * Opens the console window, connects its named buttons to the world list, the account corner and
 * this class, and copies their state into the page. ShowPage creates the window and binds it
 * before anything is fetched; the list is then loaded directly, or by the sign-in that was
 * started. Later changes set shared state and refresh the page, which makes Fill copy that state
 * again. Handlers for row buttons receive the row's index as their first argument.
 */
#include "Mod/VudodUrove/cellar/UserConsole/UserConsole.h"

#include "Mod/VudodUrove/cellar/Create/WorldActions.h"
#include "Mod/VudodUrove/cellar/Create/WorldRow.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/HistoryManager/HistoryManager.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"
#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/TypedProjectId.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::vudod {
namespace {

using host::InternetLoadWorld;

/// The explorer is to show the worlds of everybody, not the user's own.
constexpr StoreKey<bool> kPersonalMode{"world/personalMode"};
// Whether this filter is registered decides both if the page offers the explorer and if a click
// reaches it.
constexpr char kExplorerFilter[] = "cellar.explorer.show";

console::WorldList& Worlds() { return Use<console::WorldList>(); }

// An argument that does not convert to an index counts as 0, the first row.
std::size_t IndexOf(Args arguments) { return FromValue<std::size_t>(arguments[0]).value_or(0); }

/// A row's button acts on its row.
template <typename F>
auto ForRow(F action) {
  return [action](Args arguments) { action(IndexOf(arguments)); };
}

// A plain function, so that the same one serves as signal handler, button handler and callback.
void RefreshList() { Worlds().RefreshCurrentServerList(); }

}  // namespace

bool UserConsole::ShowPage() {
  if (IsShowUserConsole()) {
    RefreshList();
    return true;
  }
  const auto page =
      Utils::ShowWindow({.url = "(ws)UserConsole", .name = kPageName, .width = 850, .height = 490});
  if (!page) return false;
  // Handlers and the refresh callback must be in place before a sign-in or a list refresh can
  // touch the page.
  Bind(*page);
  Use<UserInfo>().OnChangeAvatar();

  UserStore& user = Use<Store>().User();
  // Kept with the page, so the connections last only as long as the window and reopening it does
  // not add a second set.
  page->WhileOpen().Keep(user.onLogin.Connect(RefreshList));
  page->WhileOpen().Keep(user.onLogout.Connect(RefreshList));
  // A sign-in under way refreshes the list itself when it succeeds; fetching here as well would do
  // the work twice.
  if (SignInOnce()) RefreshList();
  return false;
}

bool UserConsole::SignInOnce() {
  if (notFirstTimeShown_) return true;
  // Set before the attempt, so a sign-in that fails is not repeated each time the console is
  // opened.
  notFirstTimeShown_ = true;
  if (WevoraService::IsSignedIn()) return true;

  auto& session = Use<WevoraServiceSession>();
  const bool tokenStored = !session.GetCurrentUserToken().value_or("").empty();
  // The URL protocol is asked only when no token is stored, and LoginWithToken is reached only
  // when one of the two gave a token.
  if ((tokenStored || session.GetUserTokenFromUrlProtocol()) && Use<UserInfo>().LoginWithToken())
    return false;
  // The result is ignored on purpose of the list: it loads at once in either case, and a
  // successful automatic sign-in refreshes it again.
  Use<UserInfo>().CheckDoAutoSignin();
  return true;
}

void UserConsole::ClosePage() {
  const auto page = host::FindPage(kPageName);
  // Several paths end here, such as the close button and the loading of a world. A call with no
  // window open leaves the record alone.
  if (!page) return;
  if (Use<Store>().GetOr(keys::kIsEnterWorld)) Compare::GetCurrentWorldInfo();
  page->CloseWindow();
}

void UserConsole::Refresh(Duration time) {
  if (const auto page = host::FindPage(kPageName)) page->Refresh(time);
}

bool UserConsole::IsShowUserConsole() const { return host::FindPage(kPageName) != nullptr; }

void UserConsole::EnterMainLogin() {
  if (!IsMCVersion()) return;
  ClosePage();
  Use<host::MainLogin>().NextStep({.isLoginModeSelected = false});
}

void UserConsole::InputSearchContent() {
  // Fill passes this flag to the page on the refresh below, and closing the page resets it.
  Use<InternetLoadWorld>().isSearching = true;
  Use<UserConsole>().Refresh(100ms);
}

bool UserConsole::IsMCVersion() { return Use<UserInfo>().IsMCVersion(); }

void UserConsole::OnImportWorld() {
  Use<host::Shell>().OpenFolder(Utils::GetWorldFolderFullPath());
}

void UserConsole::OnClickOfficialWorlds(const Value& callback) {
  // Stored before the filter is applied, so its handlers already see the new mode. It is set even
  // when no handler is registered.
  Use<Store>().Set(kPersonalMode, true);
  if (Use<host::Filters>().HasFilter(kExplorerFilter))
    host::ApplyFilters(kExplorerFilter, {callback});
}

void UserConsole::CreateNewWorld() {
  ClosePage();
  CreateWorld::CreateNewWorld();
}

void UserConsole::ShowHistoryManager() { Use<HistoryManager>().ShowPage(); }

std::optional<ProjectId> UserConsole::GetProjectId(std::string_view text) {
  // The qualification is needed: without it the name would find this member, and the call would
  // recurse.
  return vudod::GetProjectId(text);
}

void UserConsole::HandleWorldId(ProjectId pid, CommonLoadWorld::RefreshMode refreshMode) {
  CommonLoadWorld::EnterWorldById(pid, refreshMode);
}

bool UserConsole::WorldRename(std::size_t currentItemIndex, const std::string& tempModifyWorldname,
                              Callback<> callback) {
  // The index refers to a row of the open console, so without the window the request is refused.
  if (!IsShowUserConsole()) return false;
  const auto world = console::WorldList::GetSelectWorld(currentItemIndex);
  if (!world) return false;
  return WorldActions::WorldRename(*world, tempModifyWorldname, std::move(callback));
}

void UserConsole::Bind(host::Page& page) {
  page.OnRefresh([this, &page] { Fill(page); });
  // The search state lives outside the page, so it is cleared here; otherwise the next console
  // would open still searching.
  page.WhileOpen().Keep(page.closed.Connect([] {
    Use<InternetLoadWorld>().isSearching = false;
    Use<Store>().Remove(keys::kSearchText);
  }));
  // Read once when the window opens; Fill does not update it.
  page.SetValue("can_explore", Use<host::Filters>().HasFilter(kExplorerFilter));

  // Closing by the frame also gives the entered world back its record.
  page.On("close", [this] { ClosePage(); });
  // Not every road into a world passes through the console's own entry, nor should it stay over
  // the world that has loaded.
  page.WhileOpen().Keep(Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [this](const Value&) { ClosePage(); }));
  page.On("new_world", [this] { CreateNewWorld(); });
  page.On("import_world", OnImportWorld);
  page.On("official_worlds", [] { OnClickOfficialWorlds(); });
  page.On("history", ShowHistoryManager);
  page.On("search", InputSearchContent);
  page.On("do_search", [&page] {
    SearchWorlds(page);
    RefreshList();
  });
  page.On("enter_by_id", [&page] { EnterTypedProject(page); });
  page.On("refresh", RefreshList);
  page.On("main_login", [this] { EnterMainLogin(); });
  BindAccount(page);
  BindRows(page);
}

void UserConsole::BindAccount(host::Page& page) {
  UserInfo& user = Use<UserInfo>();
  page.On("avatar_prev", [&user] { user.OnChangeAvatar("pre"); });
  page.On("avatar_next", [&user] { user.OnChangeAvatar("next"); });
  // The field gets the stored nickname before ChangeName turns editing on, because from then on
  // Fill leaves the field's content as it is. The focus comes last, when the field is being
  // edited.
  page.On("change_name", [&user, &page] {
    page.SetValue("nickname", user.GetUserNickName());
    user.ChangeName();
    page.Focus("nickname");
  });
  page.On("cancel_name", [&user] { user.CancelChangeName(); });
  page.On("save_name", [&user] { user.SaveName(); });
  page.On("change_qq", [&user] { user.ChangeQQ(); });
  page.On("save_qq", [&user] { user.SaveQQ(); });
  page.On("profile", [&user] { user.LookPlayerInform(); });
  page.On("verify", [&user] { user.CheckoutVerified(); });
  page.On("login", [&user] { user.OnClickLogin(); });
  page.On("logout", [&user] { user.Logout(); });
}

void UserConsole::BindRows(host::Page& page) {
  page.On("select_world", ForRow([](std::size_t index) { Worlds().OnSwitchWorld(index); }));
  page.On("enter", ForRow([](std::size_t index) { Worlds().EnterWorld(index); }));
  // Sync takes no index and works on the selected row, so the row of the button has to be selected
  // first. Delete follows the same order.
  page.On("sync", ForRow([](std::size_t index) {
            Worlds().OnSwitchWorld(index);
            Worlds().Sync();
          }));
  page.On("delete", ForRow([](std::size_t index) {
            Worlds().OnSwitchWorld(index);
            Worlds().DeleteWorld();
          }));
  page.On("version", ForRow([](std::size_t index) {
            Worlds().OnSwitchWorld(index);
            Worlds().SelectVersion(index);
          }));
  page.On("project", ForRow([](std::size_t index) { Worlds().OpenProject(index); }));
  // The argument here goes to ShowRows as its number and is not the index of a row.
  page.On("turn", ForRow([&page](std::size_t number) { Worlds().ShowRows(page, number); }));

  page.On("begin_rename", [&page] {
    // With no row selected the value is not a record, and renaming does not begin.
    if (!page.GetValue("selected").IsRecord()) return;
    page.SetValues({{"renaming", true}, {"new_name", page.GetValue("selected")["text"]}});
    page.Focus("new_name");
  });
  page.On("cancel_rename", [&page] { page.SetValue("renaming", false); });
  // The editor closes before the outcome is known. The name is trimmed, so "  Home " becomes
  // "Home", and it goes to the row that is selected at this moment. The list is fetched again only
  // once the rename is done.
  page.On("rename", [this, &page] {
    page.SetValue("renaming", false);
    const std::string name(text::Trim(page.GetText("new_name")));
    WorldRename(Worlds().worldIndex(), name, RefreshList);
  });
}

void UserConsole::Fill(host::Page& page) {
  const UserInfo& user = Use<UserInfo>();
  const auto& loader = Use<InternetLoadWorld>();
  // While the nickname is being edited, the page's own text is written back to it, so a refresh in
  // between does not wipe out what the user has typed. Otherwise the stored nickname is shown.
  page.SetValues(
      {{"signed_in", user.IsSignedIn()},
       {"username", user.GetUserName()},
       {"nickname", loader.changedName ? page.GetValue("nickname") : Value(user.GetUserNickName())},
       {"changed_name", loader.changedName},
       {"changed_qq", loader.changedQQ},
       {"is_searching", loader.isSearching},
       {"verified", Use<Store>().GetOr(keys::kIsVerified)},
       {"can_switch", user.CanSwitchUser()},
       {"is_mc", IsMCVersion()}});
}

}  // namespace tovimar::vudod
