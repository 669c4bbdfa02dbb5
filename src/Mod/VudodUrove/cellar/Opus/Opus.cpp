#include "Mod/VudodUrove/cellar/Opus/Opus.h"

#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/Holdings.h"
#include "Mod/VudodUrove/cellar/Create/Create.h"
#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/online/WevoraApi.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod::Opus {
namespace {

std::shared_ptr<host::Page> ShowSection(std::string_view file, std::string name) {
  return Utils::ShowPage({.url = fmt::format("Mod/VudodUrove/cellar/Opus/{}", file),
                          .name = std::move(name),
                          .align = gui::Anchor::Center,
                          .rect = {-384, -267.5, 1000, 607},
                          .designSize = gui::Size{1280, 720}});
}

void Select(host::Page& background, const std::string& section) {
  background.SetValue("cur_sel", section);
  CloseMyHome();
  CloseOpus();
  CloseHonour();
  if (section == "1") ShowOpus();
  if (section == "2") ShowMyHome();
  if (section == "3") ShowHonour();
}

}  // namespace

void Show() {
  const auto page = Utils::ShowWindow({.url = "(ws)Opus/OpusBackground.html",
                                       .name = kBackgroundPageName,
                                       .align = gui::Anchor::Fill,
                                       .allowDrag = false,
                                       .ifOpen = host::IfOpen::Replace});
  page->WhileOpen().Keep(
      Use<host::Events>().AddEventListener(host::kWorldLoaded, [](const Value&) { CloseAll(); }));
  page->On("sel", [page](Args arguments) { Select(*page, arguments[0].TextOr()); });
  page->On("close_all", CloseAll);
  Select(*page, "1");
}

void ShowOpus() {
  ShowSection("Opus.html", kOpusPageName)->SetValue("username", Use<Store>().Get(keys::kUsername));
  Use<Create>().ShowCreateEmbed();
}

void ShowMyHome() {
  Use<Store>().Set(keys::kSearchFolderName, Use<Store>().GetOr(keys::kUsername) + "_main");
  Use<Create>().ShowCreateEmbed(-530);
}

void CloseMyHome() {
  host::ClosePage(Create::kPageName);
  Use<Store>().Remove(keys::kSearchFolderName);
}

void ShowHonour() {
  const auto page = ShowSection("Honour.html", kHonourPageName);
  page->On("show_certificate", [](Args arguments) {
    ShowCertificate(arguments[0]["certurl"].TextOr(), arguments[0]["createdAt"].TextOr());
  });
  host::wevora::user::honors(
      {{"userId", Use<Store>().Get(keys::kUserId)}},
      page->WhileOpen().Bind([&page = *page](const host::wevora::Answer& answer) {
        page.SetValue("honours", ruz::ui::Holdings::ToHonorList(answer.data["rows"].Items()));
      }));
}

void ShowCertificate(const std::string& texture, std::string_view date) {
  const Store& store = Use<Store>();
  const std::string username = store.GetOr(keys::kUsername);
  const auto nickname = store.Get(keys::kNickname);
  ruz::ui::Page::Show(
      Record{
          {"username",
           nickname && !nickname->empty() ? fmt::format("{}({})", *nickname, username) : username},
          {"datetime", FormatTime("%Y-%m-%d", ToLocalTime(Utils::UnifiedTimestampFormat(date)))},
          {"certurl", texture}},
      {.url = "%vue%/Page/User/Certificate.html", .width = 640, .height = 460, .zorder = 2});
}

void CloseOpus() {
  Use<Store>().Remove(keys::kSearchText);
  host::ClosePage(kOpusPageName);
  host::ClosePage(Create::kPageName);
}

void CloseHonour() { host::ClosePage(kHonourPageName); }

void CloseAll() {
  host::ClosePage(kBackgroundPageName);
  CloseMyHome();
  CloseOpus();
  CloseHonour();
}

}  // namespace tovimar::vudod::Opus
