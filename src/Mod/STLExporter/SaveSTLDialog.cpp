#include "Mod/STLExporter/SaveSTLDialog.h"

#include "engine/data/TableNotation.h"
#include "host/core/Translation.h"
#include "host/ui/CommandLine.h"
#include "host/ui/MessageBox.h"
#include "host/ui/OpenFileDialog.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::stl::SaveSTLDialog {
namespace {

/// Saves and closes, unless the unit is refused.
void OnSave(host::Page& page, std::optional<Choice>& result, double unit, bool upload) {
  if (unit < 0) {
    host::ShowMessageBox({.text = L("invalid value!")});
  } else if (unit > kUnitMaxValue) {
    host::ShowMessageBox({.text = L("the max value is {}!", kUnitMaxValue)});
  } else {
    result = Choice{page.GetText("text"), unit, upload};
    page.CloseWindow();
  }
}

/// The name stands in a literal of the code, and the code in a literal of the command.
void TakeCadBlock(const std::string& filename) {
  const std::string quoted = notation::Quote(filename);
  const std::string escaped = text::ReplaceAll(quoted.substr(1, quoted.size() - 2), "'", "\\'");
  const std::string code = fmt::format("importStl('{}')", escaped);
  host::CommandLine::Run(
      fmt::format("/take ZAZOVUCodeBlock {{zemCode={}}}", notation::Quote(code)));
}

}  // namespace

void ShowPage(const Options& options, Callback<const std::optional<Choice>&> onClose) {
  const auto page = Use<host::Game>().ShowWorldPage({.url = "Mod/STLExporter/SaveSTLDialog.html",
                                                     .name = kPageName,
                                                     .align = gui::Anchor::Center,
                                                     .rect = {-200, -150, 400, 400},
                                                     .allowDrag = true,
                                                     .isTopLevel = true});
  page->SetValues({{"prompt", options.text.empty() ? L("请输入:") : options.text},
                   {"text", options.defaultText}});
  page->Focus("text");
  page->SetDefaultButton("save");

  const auto result = std::make_shared<std::optional<Choice>>();
  page->WhileOpen().Keep(
      page->closed.Connect([result, onClose = std::move(onClose)] { onClose(*result); }));
  page->On("OnSave", [page, result](Args arguments) {
    OnSave(*page, *result, arguments[0].ToNumber().value_or(1), arguments[1].IsTruthy());
  });
  page->On("OnOK", [page] { page->Invoke("OnSave", {1, false}); });
  page->On("OnUpload", [page] { page->Invoke("OnSave", {1, true}); });
  page->On("OnImportToCadBlock", [page, result] {
    page->Invoke("OnOK");
    if (*result) TakeCadBlock((*result)->filename);
  });
  page->On("OnSaveSTLDialog", [page, options] {
    host::OpenFileDialog::BrowseWorld(
        {options.title, host::OpenFileDialog::GetFilters(options.filterName), options.isSaveMode},
        page, "text");
  });
}

}  // namespace tovimar::stl::SaveSTLDialog
