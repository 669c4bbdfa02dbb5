/*
 * Gives each opened page a window and drops the window when its page closes. Showing is posted, so
 * a page may already be closed when its turn comes.
 */
#include "app/renderer/PageRenderer.h"

#include "app/renderer/PageWindow.h"
#include "engine/core/Log.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"

namespace tovimar::app {

PageRenderer::PageRenderer() {
  lifetime_.Keep(
      Use<host::PageManager>().opened.Connect([this](const std::shared_ptr<host::Page>& page) {
        // Its controller fills it first.
        Post(lifetime_.Bind([this, page] { Show(page); }));
      }));
}

PageRenderer::~PageRenderer() {
  // Reset comes first: a closing page would otherwise reach OnPageClosed, which erases from the
  // list that this loop walks.
  lifetime_.Reset();
  for (const auto& window : windows_) window->CloseWindow();
}

void PageRenderer::Show(const std::shared_ptr<host::Page>& page) {
  if (!page->IsOpen()) return;
  auto window = PageWindow::Open(page);
  // Opening the window may itself close the page.
  if (!page->IsOpen()) return;
  log::Debug("Page", "showing {}", page->TemplatePath());
  windows_.push_back(std::move(window));
  page->WhileOpen().Keep(page->closed.Connect(lifetime_.Bind([this] { OnPageClosed(); })));
}

void PageRenderer::OnPageClosed() {
  std::erase_if(windows_, [](const auto& window) { return !window->GetPage().IsOpen(); });
  // If nothing has the keyboard, the newest window that accepts it gets it.
  if (Use<gui::Screen>().Focused()) return;
  for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
    if ((*window)->TakeKeyboard()) return;
  }
}

}  // namespace tovimar::app
