#include "host/online/OnlineStore.h"

#include "engine/data/Url.h"
#include "host/core/Filters.h"
#include "host/core/Shell.h"
#include "host/online/PlatformUrl.h"
#include "host/ui/PageManager.h"

namespace tovimar::host::OnlineStore {
namespace {

constexpr char kPage[] = "host/OnlineStore.html";
/// Both pages are drawn on this canvas, so that a mod's page in a larger theme fits too.
constexpr gui::Size kDesign{1920, 1080};

}  // namespace

std::string StoreUrl(std::string_view name) {
  const std::string own = PlatformUrl() + "/store#/" + url::Encode(name);
  return ApplyFilters("OnlineStore.CustomOnlineStoreUrl", {own, name}).TextOr(own);
}

std::string PageUrl(std::string_view name) {
  const std::string own = url::WithQuery(kPage, {{"name", name}});
  return ApplyFilters("OnlineStore.getPageParamUrl", {own, name}).TextOr(own);
}

std::shared_ptr<Page> Open(std::string_view name) {
  const std::string address = StoreUrl(name);
  auto page = ShowPage({.url = PageUrl(name),
                        .name = kPageName,
                        .isTopLevel = true,
                        .enableEscKey = true,
                        .designSize = kDesign});
  if (!page) return nullptr;
  page->SetValues({{"name", name}, {"store_url", address}});
  page->On("open_in_browser", [address] { Use<Shell>().OpenUrl(address); });
  return page;
}

}  // namespace tovimar::host::OnlineStore
