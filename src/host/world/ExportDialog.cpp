/*
 * Lists the export formats that filters supply, hands the chosen one back to the filters, and
 * announces finished exports.
 */
#include "host/world/ExportDialog.h"

#include <algorithm>

#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"

namespace tovimar::host {

void ExportDialog::ShowPage() {
  List exporters = ApplyFilters("GetExporters", {List()}).Items();
  // As tall as the formats that there are need, up to five; the list scrolls beyond.
  constexpr int kFrame = 93, kSelectedLine = 34, kRow = 64, kMostRows = 5;
  // An empty list still gets the height of one row. Three formats make 93 + 34 + 192 + 8 = 327,
  // and seven are held to five rows, 455.
  const int rows = std::clamp(static_cast<int>(exporters.size()), 1, kMostRows);
  const auto page = Use<Game>().ShowWorldPage(PageParams::Centered(
      "host/ExportDialog.html", kPageName, 520, kFrame + kSelectedLine + kRow * rows + 8));
  page->SetValues(
      {{"exporters", std::move(exporters)}, {"selected", Use<SelectionManager>().CountSelected()}});
  page->On("choose", [page](Args arguments) {
    page->CloseWindow();
    // A filter that takes the export answers nil. Any other answer means nobody took the format,
    // and the person is told.
    if (!ApplyFilters("select_exporter", {arguments[0]}).IsNil()) {
      ShowMessageBox({.text = L("没有插件支持导出格式 {}", arguments[0].ToString())});
    }
  });
}

Subscription ExportDialog::ReportExports() {
  return Use<Filters>().AddFilter("file_exported", [](Args arguments) {
    GameLogic::AddBBS({"FileExported",
                       L("成功导出{}文件到{}", arguments[0].ToString(), arguments[1].ToString()),
                       4s, kNoticeGreen});
    // The kind is passed on unchanged for whatever else handles this filter.
    return arguments[0];
  });
}

}  // namespace tovimar::host
