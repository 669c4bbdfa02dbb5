#include "host/core/GameMode.h"

#include "engine/runtime/State.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"

namespace tovimar::host {

void GameMode::SetMode(std::string_view mode) {
  if (mode == mode_) return;
  ApplyFilters("set_mode", {mode, true});
  mode_ = mode;
  changed.Emit();
  Use<Events>().DispatchEvent(kModeChanged);
  Use<Events>().DispatchEvent(kGameModeChange);
}

}  // namespace tovimar::host
