#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/MainLogin/Screens.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Device.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Environment.h"
#include "host/core/Options.h"
#include "host/online/ClientVersion.h"
#include "host/ui/Desktop.h"
#include "host/ui/MainLogin.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kScreenPrefix = "Mod.VudodUrove.cellar.MainLogin.";

void ShowBackground(MainLogin& login) {
  screens::Open("MainLogin.html", MainLogin::kPageName);
  login.ShowExtra();
}

/// In front of the main page, so that closing the list leaves something on the screen.
void ShowWorldList() {
  host::QuillfarrowMainPage::Show();
  Use<host::InternetLoadWorld>().ShowPage();
}

}  // namespace

void MainLogin::Init() {
  if (Use<host::Options>().mc) Use<host::MainLogin>().NextStep({.isLoginModeSelected = false});
}

void MainLogin::Show() {
  CloseAll();
  if (GetEnvironment().IsPhone()) return ShowAndroid();
  if (GetEnvironment().Setting("localVersion") != "SCHOOL") return Show3();
  Use<WevoraServiceSession>().GetUserWhere() == Place::Local ? ShowAtLocalPlace() : Show2();
}

void MainLogin::ShowAtLocalPlace() {
  const std::string token = WevoraService::GetToken();
  if (token.empty()) return ShowWorldList();

  const auto failed = [this, token](const Reply& reply) {
    account::DropRefusedToken(token, reply);
    account::ShowSignInFailure(reply);
    Show2();
  };
  Use<WevoraServiceSession>().LoginWithToken(
      token, account::FinishSignIn(Use<MsgBox>().Wait(), {.token = token}, failed, [] {
        SessionsData::SetUserLocation(Place::Local, Use<Store>().GetOr(keys::kUsername));
        ShowWorldList();
      }));
}

void MainLogin::Show1() {
  ShowBackground(*this);
  ShowLogin();
}

void MainLogin::Show2() {
  ShowBackground(*this);
  SelectMode();
}

void MainLogin::Show3() {
  ShowBackground(*this);
  pending_ = Timer::After(0s, [this] { ShowLogin1(); });
}

void MainLogin::ShowExtra() {
  const double width = Utils::IsEnglish() ? 500 : 300;
  const auto page = Utils::ShowPage({.url = "(ws)MainLogin/Theme/MainLoginExtra.html",
                                     .name = screens::kExtra,
                                     .align = gui::Anchor::RightBottom,
                                     .rect = {-width, -80, width, 130}});
  page->SetValue("version", host::ClientVersion());
  page->On("exit", [this] { Exit(); });
  account::OfferTerms(*page);
}

void MainLogin::Refresh(Duration delay) {
  if (const auto page = host::FindPage(kPageName)) page->Refresh(delay);
}

void MainLogin::Close() {
  pending_.Stop();
  for (const char* name : {kPageName, MainLoginActions::kLoginPageName, screens::kRegister,
                           screens::kParent, screens::kExtra}) {
    host::ClosePage(name);
  }
}

void MainLogin::CloseAll() {
  Close();
  for (const auto& page : std::vector(Use<host::PageManager>().Pages())) {
    if (page->Name().starts_with(kScreenPrefix)) page->CloseWindow();
  }
}

void MainLogin::Next(bool isOffline) {
  using enum host::LoginMode;
  host::Options& options = Use<host::Options>();
  options.loginmode = WevoraService::IsSignedIn() ? Online : isOffline ? Offline : Local;
  if (options.cmdlineWorld.empty()) {
    CloseAll();
    return host::QuillfarrowMainPage::Show();
  }

  loadingBox_ = Use<MsgBox>().Wait(12s);
  pending_ = Timer::After(500ms, [this] {
    CloseAll();
    Use<host::MainLogin>().CheckLoadWorldFromCmdLine();
  });
}

void MainLogin::Exit() { Use<host::Desktop>().ForceExit(); }

void MainLogin::OnWorldLoad() {
  CloseAll();
  if (const auto box = std::exchange(loadingBox_, {})) Use<MsgBox>().Close(box);
}

}  // namespace tovimar::vudod
