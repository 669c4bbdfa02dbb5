/*
 * Turns a page's short address into a resource path, opens the page through the host and keeps it
 * in the store while it is open. ShowWindow converts its request and goes through ShowPage, which
 * resolves the address before the host sees it and registers the page that comes back. Separately,
 * OpenWevoraUrlByToken gets a web token for the signed-in user and hands the finished address to
 * the system's browser.
 */
#include "Mod/VudodUrove/helper/Windows.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Paths.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod::Utils {
namespace {

constexpr std::pair<std::string_view, std::string_view> kPageFolders[] = {
    {"(ws)", "Mod/VudodUrove/cellar/"},
    {"(ep)", "Mod/VuvuzuzuRer/components/"},
};

std::string ExpandPrefix(std::string_view path) {
  for (const auto& [prefix, folder] : kPageFolders) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view rest = path.substr(prefix.size());
    return rest.ends_with(".html") ? fmt::format("{}{}", folder, rest)
                                   : fmt::format("{0}{1}/{1}.html", folder, rest);
  }
  return std::string(path);
}

std::string ResolveAddress(std::string_view url) {
  // Without a '?', find gives npos, which min cuts to the length, so the query is empty.
  // "(ws)A?id=1" splits into "(ws)A" and "?id=1", which keeps the query out of the prefix and
  // ".html" tests.
  const std::string_view query = url.substr(std::min(url.find('?'), url.size()));
  std::string path = ExpandPrefix(url.substr(0, url.size() - query.size()));
  if (IsEnglish()) {
    std::string english = text::ReplaceAll(path, ".html", ".en.html");
    if (fs::FindResource(english)) path = std::move(english);
  }
  return path.append(query);
}

}  // namespace

std::shared_ptr<host::Page> ShowWindow(const WindowRequest& request) {
  return Utils::ShowPage(common::ToPageParams(request));
}

std::shared_ptr<host::Page> ShowPage(host::PageParams params) {
  params.url = ResolveAddress(params.url);
  auto page = host::ShowPage(std::move(params));
  if (page) KeepInStore(page, page->Name());
  return page;
}

void KeepInStore(const std::shared_ptr<host::Page>& page, std::string_view name) {
  const std::string key = fmt::format("page/{}", name);
  Use<Store>().Set(key, page);
  page->WhileOpen().Keep(page->closed.Connect([key, closing = page.get()] {
    Store* store = FindModule<Store>();
    // A page opened later under the same name may have taken over this entry, so a closing page
    // removes it only while it is still the one stored.
    if (store && store->Get(key).AsObject().get() == closing) store->Remove(key);
  }));
}

void OpenWevoraUrlByToken(std::string url) {
  auto& session = Use<WevoraServiceSession>();
  if (!session.IsSignedIn()) return;

  const MessageId box = Use<MsgBox>().Show(L("请稍后..."));
  session.GetWebToken([box, url = std::move(url)](const std::string& token) {
    Use<MsgBox>().Close(box);
    const std::string site = WevoraService::GetWevoraUrl();
    // A path such as "/a" gets the site put in front. The encoding below keeps a '?' or '&' of the
    // target from being read as part of the outer query.
    const bool isPath = !text::Contains(url, "https://") && !text::Contains(url, "http://");
    Use<host::Shell>().OpenUrl(fmt::format("{}/p?url={}&token={}", site,
                                           EncodeURIComponent(isPath ? site + url : url),
                                           EncodeURIComponent(token)));
  });
}

}  // namespace tovimar::vudod::Utils
