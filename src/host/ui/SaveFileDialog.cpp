/*
 * Asks for a name to save under, typed or browsed for, and hands the text to a callback. The
 * browse button opens the file dialog over the world, which writes its choice back into the same
 * text field.
 */
#include "host/ui/SaveFileDialog.h"

#include "host/core/Translation.h"
#include "host/ui/OpenFileDialog.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::host::SaveFileDialog {

void ShowPage(const Options& options, std::function<void(const std::string&)> onSave) {
  const auto page = Use<Game>().ShowWorldPage(
      PageParams::Centered("host/SaveFileDialog.html", kPageName, 440, 230));
  page->SetValues({{"title", options.title.empty() ? L("保存文件") : options.title},
                   {"prompt", options.prompt},
                   {"text", options.defaultText}});
  page->Focus("text");
  page->SetDefaultButton("save");
  // Options are copied because the click comes after this function has returned.
  page->On("browse", [page, options] {
    OpenFileDialog::BrowseWorld({.title = options.title,
                                 .filters = OpenFileDialog::GetFilters(options.filterName),
                                 .isSaveMode = true},
                                page, "text");
  });
  // The text is handed on as it stands, even when empty. The handler holds its own page, a cycle
  // that closing breaks.
  page->On("save", [page, onSave = std::move(onSave)] {
    const std::string name = page->GetText("text");
    page->CloseWindow();
    onSave(name);
  });
}

}  // namespace tovimar::host::SaveFileDialog
