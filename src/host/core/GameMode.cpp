#include "host/core/GameMode.h"

#include "host/core/Filters.h"

namespace tovimar::host {

void GameMode::SetMode(std::string_view mode) {
  if (mode == mode_) return;
  ApplyFilters("set_mode", {mode, true});
  mode_ = mode;
  changed.Emit();
}

}  // namespace tovimar::host
