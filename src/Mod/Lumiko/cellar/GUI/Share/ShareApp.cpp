/*
 * Fetches a poster's address, hands the picture to the host's share filter and turns the steps of
 * the share into click statistics. `fire` goes through RequestPoster to ShareLogic, whose start
 * and result callbacks end in GetStatisticData. ShowPage picks the desktop notice, the popup or a
 * direct share by device and id. `bShare` is the busy flag they share: raised before a pressed
 * request, lowered by the first share callback or a reported failure, and `fire` does nothing
 * while it is up.
 */
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"

#include <array>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/data/Json.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr int kPopupZOrder = 30;
// The order counts: the position found here is added to catalogue numbers and indexes
// `kOwnClicks`, so a reordering would shift the counts to other platforms.
constexpr std::array<std::string_view, 4> kPlatforms = {"QQ", "QZONE", "WEIXIN", "WEIXIN_CIRCLE"};

/// A statistic: a catalogue entry, or a raw triple.
struct Event {
  // A `type` other than 0 wins, and the three fields below are then not read.
  std::int64_t type = 0;
  std::int64_t id = 0;
  std::int64_t scene = 0;
  std::int64_t trackType = 0;
};

void Send(const Event& event) {
  if (event.type != 0) return ClickStatistics::TrackRow(event.type);
  if (event.id != 0) {
    return ClickStatistics::Track(
        {.track_id = event.id, .track_scene = event.scene, .track_type = event.trackType});
  }
  // An event left at its defaults is not dropped: the filter still runs, with one empty record.
  host::ApplyFilters(ClickStatistics::kFilter, {Record{}});
}

/// The catalogue block of a poster id: its first entry, from which the platform events follow.
std::optional<std::int64_t> Block(std::int64_t id) {
  // Ids that share a block are counted together. An id without one gives nothing, and
  // GetStatisticData then sends nothing for it.
  switch (id) {
    case 1:
      return 74;
    case 2:
      return 41;
    case 111:
    case 113:
    case 114:
      return 52;
    case 121:
    case 123:
    case 124:
      return 63;
    case 131:
    case 133:
    case 134:
      return 85;
    default:
      return std::nullopt;
  }
}

/// 0 to 3 for the four platforms, none for another or for an event that is not JSON.
std::optional<std::int64_t> PlatformIndex(std::string_view event) {
  const auto decoded = json::Decode(event);
  if (!decoded) return std::nullopt;
  const std::string platform = decoded->operator[]("platform").TextOr();
  const auto found = std::ranges::find(kPlatforms, platform);
  if (found == kPlatforms.end()) return std::nullopt;
  return found - kPlatforms.begin();
}

void Red(std::string_view text) { Utils::Toast(std::string(text), "#FF0000"); }

// The service's own message comes first; the request's error text stands in when that is absent or
// empty.
std::string MessageOf(const api::Rejection& rejection) {
  const auto message = rejection.response.data["message"].ToText();
  return message && !message->empty() ? *message : rejection.error;
}

void Call(const Value& callbacks, std::string_view name) {
  const Value callback = callbacks.IsFunction() && name == "onResult" ? callbacks : callbacks[name];
  if (callback.IsFunction()) callback.Call({});
}

// A value that is not a page gives a null pointer, which ShowPage and `fire` accept as "no page to
// refresh".
std::shared_ptr<host::Page> PageOf(const Value& value) {
  if (auto page = value.AsObject<host::Page>()) return page;
  return {};
}

}  // namespace

void ShareApp::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  auto& self = Use<ShareApp>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.ShareApp.ShowPCPage", [&self](Args arguments) {
    self.ShowPCPage(static_cast<int>(arguments[0].ToInteger().value_or(kPcZOrder)));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.ShareApp.ShareLogic", [&self](Args arguments) {
    self.ShareLogic(arguments[0].TextOr(), arguments[1], arguments[2]);
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.ShareApp.bShare", [&self] { return self.bShare; }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.ShareApp.ShowPage", [&self](Args arguments) {
    self.ShowPage(arguments[0], PageOf(arguments[1]));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.ShareApp.fire", [&self](Args arguments) {
    self.fire(arguments[0], PageOf(arguments[1]));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.SharePage.ShowPage", [](Args arguments) {
    // No argument counts as true, so a bare call shows the page.
    Use<SharePage>().ShowPage(arguments[0].IsNil() || arguments[0].IsTruthy());
  }));
}

std::string ShareApp::GetIconPathStr(std::string_view name) {
  return atlas::GetIconUrl("share", name);
}

// `then` runs only on success; a failure leaves `poster_url` as it was. An id that is no number is
// asked for as type 0.
void ShareApp::RequestPoster(const Value& id, std::function<void()> then) {
  const std::string path = fmt::format("/posters/show?type={}", id.ToInteger().value_or(0));
  ++posterOnTheWay_;
  Use<api::BaseRequest>().Get(path).Done(
      [this, then](const api::Response& response) {
        --posterOnTheWay_;
        const Value& data = response.data["data"];
        poster_url = data["img_url"].ToText().value_or(data["default_url"].TextOr());
        posterMissing_ = false;
        posterAgain_.Stop();
        // Last, because the continuations read `poster_url` and refresh pages that show
        // `posterMissing_`.
        then();
      },
      [this](const api::Rejection& rejection) {
        --posterOnTheWay_;
        posterMissing_ = true;
        // A request that no press asked for leaves the press's busy flag alone and tells nothing.
        if (!rejection.response.config.quiet) {
          bShare = false;
          Red(MessageOf(rejection));
        }
        if (ui) ui->Refresh(0ms);
        // The open popup that says so shows the poster once the service is back; a refusal would
        // be given again.
        if (const int status = rejection.response.status; status != 0 && status < 500) {
          // A 404 stops the repeats here, while a 503 or a status of 0 goes on to start them.
          return posterAgain_.Stop();
        }
        // The repeats last only while the popup is visible and has no poster at all; an address
        // from an earlier request is still shown and ends them.
        posterAgain_.Start(
            [this] { return ui && ui->IsVisible() && posterMissing_ && poster_url.empty(); },
            [this] {
              if (posterOnTheWay_ > 0) return;
              // Asks for `poster_id` as it is by then, and on success only redraws the popup: no
              // press is waiting, so `bShare` is not touched.
              RequestPoster(poster_id, [this] {
                if (ui) ui->Refresh(0ms);
              });
            });
      });
}

void ShareApp::GetPoster(const Value& id, const std::shared_ptr<host::Page>& page) {
  poster_id = id;
  bShare = true;
  // Weak, since the page may be closed before the answer comes.
  std::weak_ptr<host::Page> weak = page;
  RequestPoster(id, [this, weak] {
    bShare = false;
    if (const auto shown = weak.lock()) shown->Refresh(0ms);
  });
}

void ShareApp::ShareLogic(const std::string& imageUrl, const Value& shareId,
                          const Value& callbacks) {
  bShare = true;
  const auto step = [this, shareId, callbacks](std::string_view name, int phase) {
    return MakeFunction([this, shareId, callbacks, name = std::string(name), phase](Args a) {
      // The caller's function runs while `bShare` is still up. The flag falls right after it, at
      // `onStart` already, and phase 0 (an error or a cancel) is not counted.
      Call(callbacks, name);
      bShare = false;
      if (phase > 0) GetStatisticData(shareId, a[0].TextOr(), phase);
    });
  };
  host::ApplyFilters("Mod.LumikoCommon.Share.fire",
                     {"image", Record{{"image", imageUrl}, {"title", host::L("分享海报")}},
                      Record{{"onStart", step("onStart", 1)},
                             {"onResult", step("onResult", 2)},
                             {"onError", step("onError", 0)},
                             {"onCancel", step("onCancel", 0)}}});
}

void ShareApp::fire(const Value& id, const std::shared_ptr<host::Page>& page) {
  if (bShare) return;
  poster_id = id;
  // Raised before the request, so a second press during the fetch returns above. It stays up
  // through ShareLogic until a share callback comes; a failed fetch lowers it in RequestPoster.
  bShare = true;
  std::weak_ptr<host::Page> weak = page;
  RequestPoster(id, [this, id, weak] {
    ShareLogic(poster_url, id);
    if (const auto shown = weak.lock()) shown->Refresh(0ms);
  });
}

void ShareApp::OpenPopup() {
  // `ui` is emptied before the window closes, so code run by the closing finds no window here.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPopupUrl, kPopupZOrder, "ShareApp"));
  const auto page = ui->GetPage();
  if (!page) return;
  // A poster that did not come is asked for again by the same press, and shown once it has.
  page->On("share_poster", [this, weak = std::weak_ptr(page)] { fire(poster_id, weak.lock()); });
  page->On("close_share", [this] {
    if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  });
  // The page keeps this handler, so a strong pointer in it would make the page own itself.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    shown->SetValue("poster", poster_url);
    shown->SetValue("poster_missing", posterMissing_ && poster_url.empty());
    shown->SetValue("sharing", bShare);
  });
}

void ShareApp::ShowPage(const Value& id, const std::shared_ptr<host::Page>& page) {
  if (!id.IsNil() && page) GetPoster(id, page);
  poster_id = id;
  // GetPoster above has raised the flag; left up, it would make `fire` below return at once.
  bShare = false;
  if (!GetEnvironment().IsPhone()) return ShowPCPage();
  if (id.ToInteger() == 1) {
    OpenPopup();
    // Without a caller's page the popup's own page is refreshed by the answer; with one, the
    // poster was already asked for above.
    if (!page) GetPoster(id, ui->GetPage());
    return;
  }
  fire(id, page);
}

void ShareApp::ShowPCPage(int zorder) {
  if (PCui) std::exchange(PCui, std::nullopt)->CloseWindow();
  ShowRecord record = ShowRecord::FullCanvas(kPcUrl, zorder, "SharePC");
  record.rootParent = true;
  PCui = AdaptWindow::QuickWindow(record);
  const auto page = PCui->GetPage();
  if (!page) return;
  page->SetValue("pcpopup", pcpopup_path);
  page->SetValue("pccancel", pccancel_path);
  page->On("close_pc", [this] {
    if (PCui) std::exchange(PCui, std::nullopt)->CloseWindow();
  });
}

void ShareApp::GetStatisticData(const Value& shareId, std::string_view event, int phase) {
  const auto platform = PlatformIndex(event);
  const auto number = shareId.ToInteger();
  // A share without an id takes this branch too, finds no block and is not counted.
  if (number || shareId.IsNil()) {
    const auto block = number ? Block(*number) : std::nullopt;
    if (!block) return;
    // Inside a block: QQ from the fourth entry on, a click and a completed share each.
    const std::int64_t first = *block + 3 + (phase == 2 ? 1 : 0);
    // For id 2 the block is 41. A start on WEIXIN (index 2) sends 41 + 3 + 4 = 48; its result
    // sends 49, and then 42 for the share as a whole.
    Send(platform ? Event{.type = first + 2 * *platform} : Event{});
    if (phase == 2) Send({.type = *block + 1});
    return;
  }
  const std::string text = shareId.TextOr();
  // QQ gives 33 and WEIXIN_CIRCLE 36; 0 marks an unknown platform.
  const std::int64_t track = platform ? 33 + *platform : 0;
  if (text == "inviteShare") {
    static constexpr std::array<std::int64_t, 4> kOwnClicks = {322, 324, 327, 328};
    if (phase == 1) {
      // A start needs a platform, while the result below sends its total, 32, even without one.
      // For QZONE the start sends 34 and 324, the result 32 and 34.
      if (!platform) return;
      Send({.id = track, .scene = 32, .trackType = 0});
      Send({.id = kOwnClicks[*platform], .scene = 32, .trackType = 0});
      return;
    }
    Send({.id = 32, .scene = 32, .trackType = 1});
    if (platform) Send({.id = track, .scene = 32, .trackType = 1});
    return;
  }
  const std::int64_t scene = text == "shareskin" ? 23 : text == "homesocial" ? 10 : 0;
  // These two ids count completed shares only: "homesocial" on WEIXIN sends track 35 in scene 10.
  // Other texts have scene 0 and stop here.
  if (phase != 2 || scene == 0 || !platform) return;
  Send({.id = track, .scene = scene, .trackType = 1});
}

void SharePage::OnInit(const std::shared_ptr<host::Page>& page) {
  OneTimeInit();
  page_ = page;
}

void SharePage::ShowPage(bool bShow) {
  bForceHide = !bShow;
  const AdaptWindow window =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kUrl, kPopupZOrder, "SharePage"));
  if (const auto page = window.GetPage()) OnInit(page);
}

}  // namespace tovimar::lumiko
