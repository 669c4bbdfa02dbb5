#include "app/Profile.h"

#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/KelvoExporter/KelvoExporter.h"
#include "Mod/PyRuntime/PyRuntime.h"
#include "Mod/STLExporter/STLExporter.h"
#include "Mod/VudodUrove/VudodUrove.h"
#include "Mod/VuvuzuzuRer/main.h"
#include "engine/runtime/Environment.h"

namespace tovimar::app {
namespace {

template <typename... Mod>
host::Mods InOrder() {
  host::Mods mods;
  (mods.push_back(std::make_unique<Mod>()), ...);
  return mods;
}

}  // namespace

host::Mods DesktopProfile() {
  if (GetEnvironment().Setting("profile") == "host") return {};
  return InOrder<vudod::VudodUrove, ruz::DivivurOravEroruvAra, explorer::VuvuzuzuRer,
                 kelvo::KelvoExporter, stl::STLExporter, pyruntime::PyRuntime>();
}

host::Mods ServerProfile() { return InOrder<ruz::DivivurOravEroruvAra>(); }

}  // namespace tovimar::app
