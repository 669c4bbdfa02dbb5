#include "Mod/Lumiko/cellar/Areas/ExitPage.h"

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Fields.h"
#include "host/core/Filters.h"
#include "host/ui/Desktop.h"
#include "host/ui/MessageBox.h"

namespace tovimar::lumiko {

void ExitPage::Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter(
      "ExitPage.ShowPage", [](Args arguments) { Use<ExitPage>().ShowPage(arguments[0]); }));
}

void ExitPage::ShowPage(const Value& dialog) {
  const AdaptWindow window =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 1001, "ExitPage"));
  const auto page = window.GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  page->On("exit_confirm", [weak, callback = dialog["callback"]] {
    if (const auto open = weak.lock()) open->CloseWindow();
    if (callback.IsFunction()) callback.Call({ToValue(host::DialogResult::OK)});
  });
  page->On("exit_cancel", [weak] {
    Use<host::Desktop>().isExiting = false;
    if (const auto open = weak.lock()) open->CloseWindow();
  });
}

}  // namespace tovimar::lumiko
