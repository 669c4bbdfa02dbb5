// The CAD kernel's static entry, which the application offers for the plug-in built beside it.
//
// The application shows the mods' desktop variant ("mac" unless `platform=` says otherwise), for
// which the CAD connection opens no plug-in file of its own. The plug-in in `plugins/` is built for
// the machine that this program runs on, whatever variant the mods show, so the program answers
// the entry that a kernel linked into it would answer: the plug-in is opened on the first CAD run,
// into the global scope, where the connection then finds its activation.

#include <cstdint>
#include <filesystem>
#include <type_traits>

#include <dlfcn.h>

#include "common/cad/Kernel.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"

extern "C" __attribute__((visibility("default"))) bool ZemOce_StaticLoad(
    std::uint64_t stateHandle) {
  if (stateHandle == 0) return false;
  const std::filesystem::path plugin = tovimar::ProgramFolder() / "plugins/libzemoce.so";
  if (::dlopen(plugin.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr) return true;
  tovimar::log::Error("ZemOceConnection", "the plug-in {} does not open: {}", plugin.string(),
                      ::dlerror());
  return false;
}

static_assert(std::is_same_v<decltype(&ZemOce_StaticLoad), tovimar::zemoce::StaticLoadFunction>);
