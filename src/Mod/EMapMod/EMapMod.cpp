/*
 * Passes the mod's start and its world events on to the shared MapBlock, whose filters are tied to
 * `lifetime_`.
 */
#include "Mod/EMapMod/EMapMod.h"

#include "Mod/EMapMod/MapBlock.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"

namespace tovimar::emap {

void EMapMod::Init() {
  log::Info(GetName(), "plugin initialized");
  Use<MapBlock>().init(lifetime_);
}

void EMapMod::OnWorldLoad() { Use<MapBlock>().OnWorldLoad(); }
void EMapMod::OnLeaveWorld() { Use<MapBlock>().OnLeaveWorld(); }

}  // namespace tovimar::emap
