#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tovimar::host {

class Page;

/// The online library pages that `/open <name>` shows: the web address of the library `name`
/// on the platform, shown by a page that offers to open it in the browser. Mods may give both
/// their own through "OnlineStore.CustomOnlineStoreUrl" (url, name) and
/// "OnlineStore.getPageParamUrl" (page address, name).
namespace OnlineStore {

inline constexpr char kPageName[] = "OnlineStore";

/// The library's web address, after the filter.
std::string StoreUrl(std::string_view name);
/// The page's address, after the filter.
std::string PageUrl(std::string_view name);
/// Opens the page with the values `name` and `store_url`, and the handler `open_in_browser`.
std::shared_ptr<Page> Open(std::string_view name);

}  // namespace OnlineStore
}  // namespace tovimar::host
