#pragma once

namespace tovimar::host {

/// Lets the person choose among the exporters that "GetExporters" lists, and offers the choice to
/// "select_exporter". The page has the values `exporters` (rows of `id`, `title` and `desc`) and
/// `selected` (the number of selected blocks), and the handler `choose(id)`.
namespace ExportDialog {

inline constexpr char kPageName[] = "ExportDialog";
void ShowPage();

}  // namespace ExportDialog

}  // namespace tovimar::host
