/*
 * Both tests compare the open world's `world_generator` tag, read again on every call, so their
 * answers follow a change of world or tag.
 */
#include "host/world/TamberlynMain.h"

#include "engine/runtime/State.h"
#include "host/world/HomeWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::host {
namespace {

Value Generator() { return Use<WorldCommon>().GetWorldTag("world_generator"); }

}  // namespace

bool TamberlynMain::IsMiniWorld() { return Generator() == HomeWorld::kGenerator; }

bool TamberlynMain::IsCurrentTamberlyn() { return Generator() == "tamberlyn"; }

}  // namespace tovimar::host
