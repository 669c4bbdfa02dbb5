/*
 * Looks for servers by a UDP broadcast message and joins the one that the user picks. A search
 * sends the question, waits three seconds and then copies whatever the store has gathered into the
 * page. The timer is shared with the search button's handler, which replaces it on a new search.
 */
#include "Mod/VudodUrove/cellar/Server/Server.h"

#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/SocketService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/online/NetworkMain.h"
#include "host/ui/MessageBox.h"

namespace tovimar::vudod::Server {
namespace {

constexpr Duration kSearchTime = 3s;

/// The timer that it gives shows the answers.
Timer GetOnlineList(host::Page& page) {
  // Marks the search as running until the timer has filled in the list.
  page.SetValue("seachFinished", false);
  Use<SocketService>().SendUDPWhoOnlineMsg();
  return Timer::After(kSearchTime, [&page] {
    page.SetValue("servers", ToValue(Use<Store>().GetOr(keys::kUdpServerList)));
    page.SetValue("seachFinished", true);
  });
}

void Connect(host::Page& page, const std::string& ip, std::int64_t port) {
  // The range is tested before the cast, which would turn 65536 into port 0. A port that is
  // missing or not a number arrives as -1 and ends in the same message as a failed connection.
  if (std::in_range<std::uint16_t>(port) &&
      host::NetworkMain::Connect({ip, static_cast<std::uint16_t>(port)})) {
    return page.CloseWindow();
  }
  host::ShowMessageBox({.text = L("无法连接到这个服务器")});
}

}  // namespace

void ShowPage() {
  const auto page = Utils::ShowPage(
      {.url = "Mod/VudodUrove/cellar/Server/Server.html", .name = kPageName, .enableEscKey = true});
  const auto search = std::make_shared<Timer>(GetOnlineList(*page));
  page->On("search", [page, search] { *search = GetOnlineList(*page); });
  page->On("connect", [page](Args args) {
    Connect(*page, args[0].TextOr(), args[1].ToInteger().value_or(-1));
  });
  // Also into the console, when that is open.
  Use<console::WorldList>().RefreshCurrentServerList();
}

}  // namespace tovimar::vudod::Server
