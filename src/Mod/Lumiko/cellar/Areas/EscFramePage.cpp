#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"

#include <algorithm>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "Mod/Lumiko/cellar/Areas/ChooseOperationMode.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/ui/Desktop.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::lumiko {

LumikoEscFramePage::LumikoEscFramePage()
    : btns{{"帮助", "help"},
           {"切换账号", "changeAccount"},
           {"系统设置", "systemSetting"},
           {"账号设置", "accountSetting"},
           {"返回大厅", "exitWorld"},
           {"切换分线", "changeBranch"},
           {"切换操作方式", "changeMethod", GetEnvironment().IsPhone()},
           {"退出《澜苔乡》", "logout"}} {}

void LumikoEscFramePage::Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("LumikoEscFramePage.ShowPage", [](Args arguments) {
    Use<LumikoEscFramePage>().ShowPage(arguments[0].IsTruthy());
    return true;
  }));
}

namespace {

constexpr int kZOrder = 28;

/// Above every open page that takes clicks, so that a click meant for the menu reaches it.
int MenuZOrder() {
  int zorder = kZOrder;
  for (const auto& page : Use<host::PageManager>().Pages()) {
    const host::PageParams& params = page->Params();
    if (!page->IsOpen() || params.clickThrough || params.zOrder >= host::kDialogLayer) continue;
    zorder = std::max(zorder, params.zOrder + 1);
  }
  return zorder;
}

/// Whether the entry has what it acts on now. Before the sign-in and on the way into the first
/// world (the role page, StartLearning) there is no world to leave or whose line to change, and
/// before the sign-in no account to set: 返回大厅 from the role page would lead into the hall past
/// the role, with the role page left over it. 切换账号 leads to the sign-in from any world, also
/// one whose account has been signed out meanwhile.
bool HasWhatItActsOn(std::string_view name) {
  const bool inWorld = Use<host::Game>().IsStarted();
  if (name == "exitWorld" || name == "changeBranch") return inWorld;
  if (name == "changeAccount") return inWorld || LumikoService::IsSignedIn();
  if (name == "accountSetting") return LumikoService::IsSignedIn();
  return true;
}

/// An alert waits for its answer, such as the age question: it lies over the scene's pages, so a
/// menu opened then would lie under it, out of reach, and stand over whatever follows the answer.
bool AnAlertWaits() {
  const AlertWindow* alert = FindModule<AlertWindow>();
  return alert && alert->IsShowing();
}

/// A page on the dialogs' layer or above it that holds the presses over the whole canvas, such as
/// an agreement over the sign-in: the menu, which stays below that layer, would open under it, out
/// of reach. A band there, such as a home's tip, leaves the menu room.
bool ADialogStandsInFront() {
  return std::ranges::any_of(Use<host::PageManager>().Pages(), [](const auto& page) {
    const host::PageParams& params = page->Params();
    const bool wholeCanvas = params.align == gui::Anchor::Fill ||
                             (params.designSize && params.rect.GetSize() == *params.designSize);
    return page->IsOpen() && !params.clickThrough && params.zOrder >= host::kDialogLayer &&
           wholeCanvas;
  });
}

}  // namespace

std::string LumikoEscFramePage::GetIcon(int type, std::string_view index) {
  if (type == 1) return atlas::GetIconUrl("common1", index);
  if (type == 2) return atlas::GetIconUrl("escFrame", index);
  return {};
}

void LumikoEscFramePage::ShowPage(bool /*bShow*/) {
  if (window.GetPage()) {
    window.CloseWindow();
    window = {};
    return;
  }
  if (AnAlertWaits() || ADialogStandsInFront()) return;
  window = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, MenuZOrder(), "EscFramePage"));
  const auto page = window.GetPage();
  if (!page) return;
  List rows;
  for (const Button& button : btns) {
    if (button.bShow && HasWhatItActsOn(button.name))
      rows.emplace_back(Record{{"name", button.name}, {"text", L(button.text)}});
  }
  page->SetValue("escRows", std::move(rows));
  page->On("choose", [this](Args arguments) { Choose(arguments[0].TextOr()); });
  page->On("close_menu", [this] { ShowPage(); });
}

void LumikoEscFramePage::Choose(const std::string& name) {
  ShowPage();
  // Where the menu stood, above the page that was open, so does the page that it leads to; a way
  // out of the world or of the account opens what comes next as always.
  static constexpr std::string_view kPages[] = {"help", "systemSetting", "accountSetting",
                                                "changeBranch", "changeMethod"};
  if (std::ranges::find(kPages, name) == std::end(kPages)) return Open(name);
  Use<host::PageManager>().OpenAbove(MenuZOrder(), [&name] { Open(name); });
}

void LumikoEscFramePage::Open(const std::string& name) {
  if (name == "help") {
    AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kHelpPage, 30, "Help"));
  } else if (name == "changeAccount") {
    Use<UserConsole>().Logout();
  } else if (name == "accountSetting") {
    Use<AccountSettingPage>().ShowPage();
  } else if (name == "exitWorld") {
    UserConsole::Connect(UserConsole::kHallWorld);
  } else if (name == "changeBranch") {
    Use<branch::Modal>().Toggle();
  } else if (name == "systemSetting") {
    host::SystemSettingsPage::ShowPage();
  } else if (name == "changeMethod") {
    Use<ChooseOperationMode>().ShowPage();
  } else if (name == "logout") {
    // The host's exit question, which the exit page answers.
    Use<host::Desktop>().OnLeaveWorld();
  } else {
    host::GameLogic::AddBBS(L("即将开放"), 3s, host::kNoticeYellow);
  }
}

}  // namespace tovimar::lumiko
