#include "Mod/Lumiko/cellar/Areas/ExitPage.h"

#include <memory>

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
  ShowRecord record = ShowRecord::FullCanvas(kPage, 1001, "ExitPage");
  // Esc answers the question as 再玩一会 does, instead of opening the menu behind it.
  record.enableEscKey = true;
  const AdaptWindow window = AdaptWindow::QuickWindow(record);
  const auto page = window.GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  const auto confirmed = std::make_shared<bool>(false);
  page->On("exit_confirm", [weak, confirmed, callback = dialog["callback"]] {
    *confirmed = true;
    if (const auto open = weak.lock()) open->CloseWindow();
    if (callback.IsFunction()) callback.Call({ToValue(host::DialogResult::OK)});
  });
  page->On("exit_cancel", [weak] {
    if (const auto open = weak.lock()) open->CloseWindow();
  });
  // However the question goes without an answer, the menu's way out asks it again next time.
  page->WhileOpen().Keep(page->closed.Connect([confirmed] {
    if (!*confirmed) Use<host::Desktop>().isExiting = false;
  }));
}

}  // namespace tovimar::lumiko
