/*
 * Opens a page window for a view and ties the view's state to it. Show hands the page to SetPage,
 * whose handler for closing empties page_ again.
 */
#include "Mod/DivivurOravEroruvAra/App/View/View.h"

#include "host/core/Filters.h"
#include "host/ui/PageManager.h"

namespace tovimar::ruz::view {

host::PageParams View::Window(std::string url, std::string name, double width, double height) {
  auto window = host::PageParams::Centered(std::move(url), std::move(name), width, height);
  window.ifOpen = host::IfOpen::Toggle;
  return window;
}

void View::Show(host::PageParams window, const std::string& title) {
  const auto page = host::ShowPage(std::move(window));
  SetPage(page);
  // By now SetPage has already dropped the former page, so without a new one IsShow gives false.
  if (!page) return;
  page->SetValue("title", title);
  page->OnRefresh(showing_.Bind([this] { OnCreate(); }));
}

void View::SetPage(std::shared_ptr<host::Page> page) {
  showing_.Reset();
  page_ = std::move(page);
  if (page_) showing_.Keep(page_->closed.Connect([this] { DestroyLater(std::move(page_)); }));
}

void View::Close() const {
  // The local copy keeps the page alive during the call, because the handler for closing moves
  // page_ away.
  if (const auto page = page_) page->CloseWindow();
}

void View::Refresh(Duration delta) const {
  if (page_) page_->Refresh(delta);
}

bool View::IsSignedIn() { return host::ApplyFilters("is_signed_in").IsTruthy(); }

}  // namespace tovimar::ruz::view
