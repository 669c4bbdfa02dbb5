#pragma once

#include "engine/core/Subscription.h"

namespace tovimar::host {

/// Lets the person choose among the exporters that "GetExporters" lists, and offers the choice to
/// "select_exporter". The page has the values `exporters` (rows of `id`, `title` and `desc`) and
/// `selected` (the number of selected blocks), and the handler `choose(id)`.
namespace ExportDialog {

inline constexpr char kPageName[] = "ExportDialog";
void ShowPage();
/// Shows the person where an exporter that applies "file_exported" (kind, path) has written.
Subscription ReportExports();

}  // namespace ExportDialog

}  // namespace tovimar::host
