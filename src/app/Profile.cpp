#include "app/Profile.h"

#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/VudodUrove/VudodUrove.h"

namespace tovimar::app {
namespace {

template <typename... Mod>
host::Mods InOrder() {
  host::Mods mods;
  (mods.push_back(std::make_unique<Mod>()), ...);
  return mods;
}

}  // namespace

host::Mods DesktopProfile() { return InOrder<vudod::VudodUrove>(); }

host::Mods ServerProfile() { return InOrder<ruz::DivivurOravEroruvAra>(); }

}  // namespace tovimar::app
