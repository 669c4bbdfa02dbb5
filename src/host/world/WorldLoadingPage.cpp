/*
 * Shows and closes the loading page under one fixed name, from a template in shared state that is
 * read at each showing. A new template therefore takes effect the next time the page is shown.
 */
#include "host/world/WorldLoadingPage.h"

#include "engine/runtime/State.h"
#include "host/ui/PageManager.h"

namespace tovimar::host {
namespace {

struct LoadingTemplate {
  std::string url = "host/WorldLoading.html";
  std::optional<gui::Size> designSize;
};

}  // namespace

void SetWorldLoadingPageTemplate(std::string url, std::optional<gui::Size> designSize) {
  // The whole struct is replaced, so a call without a design size also drops the one set before.
  Use<LoadingTemplate>() = {.url = std::move(url), .designSize = designSize};
}

void ShowWorldLoadingPage(std::string_view worldName) {
  constexpr int kAboveEverythingButBoxes = 900;
  const LoadingTemplate& shown = Use<LoadingTemplate>();
  const auto page = ShowPage({.url = shown.url,
                              .name = kWorldLoadingPageName,
                              .zOrder = kAboveEverythingButBoxes,
                              .isTopLevel = true,
                              .designSize = shown.designSize});
  page->SetValue("name", worldName);
}

void CloseWorldLoadingPage() { ClosePage(kWorldLoadingPageName); }

}  // namespace tovimar::host
