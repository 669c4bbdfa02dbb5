#include "Mod/Lumiko/cellar/World/DownloadWorld.h"

#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "DownloadWorld";

std::shared_ptr<host::Page> Open(const char* page) {
  return Utils::ShowWindow({.url = page,
                            .name = host::DownloadWorld::kPageName,
                            .width = 512,
                            .height = 300,
                            .zOrder = 10,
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
