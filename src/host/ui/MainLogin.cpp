/*
 * Moves the application from its start to a first world. NextStep is the hub: with a login mode
 * chosen it goes on to a world or the world list, otherwise it leaves the world and offers
 * sign-in. Showing the main page also finishes the login, so each path through that page sets the
 * shared progress in MainLogin.
 */
#include "host/ui/MainLogin.h"

#include "host/core/GameLogic.h"
#include "host/core/ModManager.h"
#include "host/core/Options.h"
#include "host/ui/CommandLine.h"
#include "host/ui/Desktop.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::host {
namespace {

// The background filter's answer is ignored; only a claim on one of the two mode pages counts, and
// the second is asked only when the first is unclaimed.
bool ShowSignInScreens() {
  ApplyFilters("ShowLoginBackgroundPage", {true, true, true, true});
  return IsClaimed("cellar.main_login.show_login_mode_page") || IsClaimed("ShowLoginModePage");
}

void FillMainPage(Page& page) {
  const Filters& filters = Use<Filters>();
  const bool signedIn = ApplyFilters("is_signed_in").IsTruthy();
  page.SetValues({{"can_sign_in", filters.HasFilter("show_login_page")},
                  {"signed_in", signedIn},
                  {"username", signedIn ? ApplyFilters("store_get", {"user/username"}) : Value()},
                  {"can_explore", filters.HasFilter("cellar.explorer.show")},
                  {"can_update", filters.HasFilter("show_updater_page")}});
}

}  // namespace

void MainLogin::NextStep(Update update) {
  // An update without a value keeps the earlier choice, so a plain NextStep() resumes where the
  // steps stood.
  state.isLoginModeSelected = update.isLoginModeSelected.value_or(state.isLoginModeSelected);
  if (state.isLoginModeSelected) {
    if (CheckLoadWorldFromCmdLine()) return;
    QuillfarrowMainPage::Show();
    return Use<InternetLoadWorld>().ShowPage();
  }

  // Cleared before the main page can show again, because Show calls FinishLogin, which notifies
  // the mods only while this is false.
  loginFinished_ = false;
  Use<Game>().Exit();
  QuillfarrowMainPage::Close();
  if (ShowSignInScreens()) return;
  Use<Options>().loginmode = LoginMode::Offline;
  if (!CheckLoadWorldFromCmdLine()) QuillfarrowMainPage::Show();
}

bool MainLogin::CheckLoadWorldFromCmdLine() {
  // The exchange empties the option, so a second call finds no world and returns false.
  const std::string world = std::exchange(Use<Options>().cmdlineWorld, {});
  if (world.empty()) return false;
  // It stays if the world cannot be loaded.
  QuillfarrowMainPage::Show();
  // A whole number such as "123" becomes "/loadworld -s 123"; other text goes to GotoUrl.
  if (text::ParseInteger(world)) {
    CommandLine::Run("/loadworld -s " + world);
  } else if (const Result<> found = InternetLoadWorld::GotoUrl(world); !found) {
    GameLogic::AddBBS(found.Message(), 5s, kNoticeRed);
  }
  // True even after a failed load, so callers open nothing further.
  return true;
}

void MainLogin::FinishLogin() {
  state.isLoginModeSelected = true;
  if (!std::exchange(loginFinished_, true)) Use<ModManager>().Notify(&ModBase::OnLogin);
}

void QuillfarrowMainPage::Show() {
  Use<Game>().Exit();
  Use<MainLogin>().FinishLogin();

  // Under a client's sign-in background (the education client's lies at -4), which stays over it
  // through the pages before the first world.
  const auto page =
      ShowPage({.url = "host/QuillfarrowMainPage.html", .name = kPageName, .zOrder = -5});
  page->OnRefresh([page] { FillMainPage(*page); });
  page->On("open_worlds", [] { Use<InternetLoadWorld>().ShowPage(); });
  page->On("create_world", [] { CreateNewWorld::ShowPage(); });
  page->On("explore", [] { ApplyFilters("show_offical_worlds_page"); });
  page->On("sign_in", [] { ApplyFilters("show_login_page"); });
  page->On("switch_account", [] { Use<MainLogin>().NextStep({.isLoginModeSelected = false}); });
  page->On("exit", [] { Use<Desktop>().OnClickExit(); });
  page->On("check_updates", [] { ApplyFilters("show_updater_page"); });

  for (const char* change : {"OnWeVoraLogin", "OnWeVoraLogout"}) {
    // The handler hands back its first argument, leaving the filtered value unchanged for later
    // handlers.
    page->WhileOpen().Keep(Use<Filters>().AddFilter(change, [&page = *page](Args arguments) {
      page.Refresh();
      return arguments[0];
    }));
  }
}

void QuillfarrowMainPage::Close() { ClosePage(kPageName); }

}  // namespace tovimar::host
