/*
 * Composes the main window's title from the product name, the world's title and the mod suffix,
 * then lets a filter replace it.
 */
#include "host/ui/WindowTitle.h"

#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::host {

std::string WindowTitle::Compose(const std::string& worldTitle) {
  constexpr char kProduct[] = "Tovimar";
  const std::string product = ApplyFilters("GameName", {kProduct}).TextOr(kProduct);
  // World "Isle" with suffix " *" gives "Isle - Tovimar *" when no filter renames the product; an
  // empty world title leaves out the dash.
  std::string title = (worldTitle.empty() ? product : worldTitle + " - " + product) +
                      Use<WindowTitle>().GetSuffix();
  if (!Use<Filters>().HasFilter("WorldName.ResetWindowTitle")) return title;
  return ApplyFilters("WorldName.ResetWindowTitle", {worldTitle, title}).TextOr(title);
}

}  // namespace tovimar::host
