/*
 * Lists the open windows and decides how high each stands. Show deals with an open window of the
 * same name, raises the new page and announces it; the page leaves the list when it closes. The
 * raise is shared state: OpenAbove and Handling set it for a while and then put the former one
 * back.
 */
#include "host/ui/PageManager.h"

#include <algorithm>

namespace tovimar::host {

std::shared_ptr<Page> PageManager::Show(PageParams params) {
  if (const auto open = Find(params.name); open && params.ifOpen != IfOpen::OpenBeside) {
    open->CloseWindow();
    if (params.ifOpen == IfOpen::Toggle) return nullptr;
  }

  const bool raised = params.zOrder < kDialogLayer;
  params.zOrder = Raise(params.zOrder);
  // Read after Raise, which may just have worked out a new lift from the floor.
  if (raised) params.lift = lift_;
  auto page = std::make_shared<Page>(std::move(params));
  pages_.push_back(page);
  page->WhileOpen().Keep(page->closed.Connect(lifetime_.Bind(
      [this] { std::erase_if(pages_, [](const auto& listed) { return !listed->IsOpen(); }); })));
  opened.Emit(page);
  return page;
}

std::shared_ptr<Page> PageManager::Find(std::string_view name) const {
  const auto found = std::find_if(pages_.rbegin(), pages_.rend(), [&](const auto& page) {
    return !name.empty() && page->Name() == name;
  });
  return found == pages_.rend() ? nullptr : *found;
}

void PageManager::CloseAll() {
  // Goes through a copy, newest first, because each closing page removes itself from pages_.
  for (const auto& page : std::vector(pages_.rbegin(), pages_.rend())) page->CloseWindow();
}

int PageManager::Raise(int zOrder) {
  // The first page shown uses up the floor and fixes the lift for those after it. With floor 50, a
  // page asking for 10 gets lift 40 and stands at 50; the next, asking for 12, stands at 52.
  if (floor_) lift_ = std::max(0, *std::exchange(floor_, std::nullopt) - zOrder);
  // However far raised, a page stays below the dialogs.
  return zOrder < kDialogLayer ? std::min(zOrder + lift_, kDialogLayer - 1) : zOrder;
}

void PageManager::OpenAbove(int floor, const std::function<void()>& open) {
  const Handling restored(lift_);
  floor_ = floor;
  open();
  // Clears a floor that `open` left unused, or a later page would be raised by it.
  floor_.reset();
}

PageManager::Handling::Handling(int lift) : saved_(std::exchange(Use<PageManager>().lift_, lift)) {}
PageManager::Handling::~Handling() { Use<PageManager>().lift_ = saved_; }

std::shared_ptr<Page> ShowPage(PageParams params) {
  return Use<PageManager>().Show(std::move(params));
}
std::shared_ptr<Page> FindPage(std::string_view name) { return Use<PageManager>().Find(name); }

bool ClosePage(std::string_view name) {
  const auto page = FindPage(name);
  if (page) page->CloseWindow();
  return page != nullptr;
}

}  // namespace tovimar::host
