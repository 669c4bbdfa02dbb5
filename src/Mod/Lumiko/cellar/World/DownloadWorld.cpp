/*
 * Shows one of two mod pages under the name of the host's download page. Init hooks the filter
 * that leads to ShowPage, which keeps the address, fills the page and ties its cancel button to
 * the host's download. Both show methods open their page through one helper, which picks the
 * z-order and replaces a page already open under that name.
 */
#include "Mod/Lumiko/cellar/World/DownloadWorld.h"

#include <algorithm>

#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "DownloadWorld";

constexpr int kZOrder = 10;

/// Above every open page that takes clicks, such as the catalogue whose course is fetched: a
/// progress under it would be hidden, and its buttons would take the presses meant for it.
int ZOrderAboveThePages() {
  int zorder = kZOrder;
  for (const auto& page : Use<host::PageManager>().Pages()) {
    const host::PageParams& params = page->Params();
    // The download page itself is left out because it is about to be replaced; counting it would
    // raise the order by one at each opening.
    if (!page->IsOpen() || params.clickThrough || params.zOrder >= host::kDialogLayer ||
        params.name == host::DownloadWorld::kPageName) {
      continue;
    }
    // Open pages at 5 and 40 give 41; a page at 5 alone leaves the default 10.
    zorder = std::max(zorder, params.zOrder + 1);
  }
  return zorder;
}

std::shared_ptr<host::Page> Open(const char* page) {
  return Utils::ShowWindow({.url = page,
                            .name = host::DownloadWorld::kPageName,
                            .width = 512,
                            .height = 300,
                            .zOrder = ZOrderAboveThePages(),
                            .isTopLevel = true,
                            .ifOpen = host::IfOpen::Replace});
}

}  // namespace

void DownloadWorld::Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter(
      "Mod.Lumiko.DownloadWorld.ShowPage",
      [](Args arguments) { Use<DownloadWorld>().ShowPage(arguments[0].TextOr()); }));
}

void DownloadWorld::ShowPage(std::string_view address) {
  log::Debug(kTag, "show for url: {}", address);
  url = address;
  const auto page = Open(kDownloadPage);
  if (!page) return;
  page->SetValues({{"text", url}, {"progress", L("正在连接…")}});
  page->On("cancel", [] { Use<host::DownloadWorld>().Cancel(); });
}

void DownloadWorld::ShowPrestrainPage() {
  log::Debug(kTag, "prestrain");
  Open(kPrestrainPage);
}

}  // namespace tovimar::lumiko
