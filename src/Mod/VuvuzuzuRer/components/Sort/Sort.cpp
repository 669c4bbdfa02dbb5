/*
 * Shows the sort orders in a popup and turns a click there into a stored choice. The choices and
 * the chosen index come from the store, and the window hands back an index. The new index is
 * stored before the main page is told to list again.
 */
#include "Mod/VuvuzuzuRer/components/Sort/Sort.h"

#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/store/Store.h"
#include "Mod/VuvuzuzuRer/components/MainPage.h"
#include "Mod/VuvuzuzuRer/store/ExplorerStore.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"

namespace tovimar::explorer::Sort {

void ShowPage(gui::Point position) {
  const auto page = vudod::Utils::ShowWindow({.url = "(ep)Sort",
                                              .name = kPageName,
                                              .align = gui::Anchor::Fill,
                                              .allowDrag = false,
                                              .zOrder = 3});
  if (!page) return;
  vudod::Utils::KeepInStore(page, "Sort");

  const vudod::Store& store = Use<vudod::Store>();
  // Whole numbers, so that the list does not start between two pixels.
  page->SetValues({{"x", std::floor(position.x)},
                   {"y", std::floor(position.y)},
                   {"sorts", ToValue(store.Get(keys::kSortList))},
                   {"chosen", store.GetOr(keys::kSelectSortIndex, 1)}});
  // An argument that does not read as an index counts as 1, the first order.
  page->On("choose",
           [](Args arguments) { SetSortIndex(FromValue<std::size_t>(arguments[0]).value_or(1)); });
}

void ShowPage() {
  constexpr gui::Point kBelowPointer{-60, 18};
  ShowPage(Use<gui::Screen>().MousePosition() + kBelowPointer);
}

void ClosePage() { host::ClosePage(kPageName); }

void SetSortIndex(std::size_t index) {
  // This has to come before UpdateSort, which shows the chosen order.
  Use<vudod::Store>().Set(keys::kSelectSortIndex, index);
  ClosePage();
  Use<MainPage>().UpdateSort();
}

}  // namespace tovimar::explorer::Sort
