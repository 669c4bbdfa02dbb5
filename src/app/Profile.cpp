#include "app/Profile.h"

#include "Mod/CodeBlockEditor/CodeBlockEditor.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/EMapMod/EMapMod.h"
#include "Mod/KelvoExporter/KelvoExporter.h"
#include "Mod/LogitowMonitor/main.h"
#include "Mod/Lumiko/main.h"
#include "Mod/LumikoCommon/main.h"
#include "Mod/OmbrinMod/OmbrinMod.h"
#include "Mod/PluginBlueTooth/PluginBlueTooth.h"
#include "Mod/PyRuntime/PyRuntime.h"
#include "Mod/STLExporter/STLExporter.h"
#include "Mod/VudodUrove/VudodUrove.h"
#include "Mod/VudodUrove/cellar/PreventIndulge/PreventIndulge.h"
#include "Mod/VuvuzuzuRer/main.h"
#include "Mod/ZAZOVU/main.h"
#include "Mod/ZazOvu2/Host/main.h"
#include "Mod/ZemMicroRobot/ZemMicroRobot.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/view/WorldView.h"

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
  const std::string profile = GetEnvironment().Setting("profile", "");
  if (profile == "host") return {};
  if (profile == "lumiko") {
    // The world-sharing mod stays, for the worlds; the education client answers the hooks that
    // both would.
    for (const std::string_view hook : lumiko::Lumiko::kSharedHooks) {
      Use<host::Filters>().Reserve(hook, "Lumiko");
    }
    // The education client reminds of play time by a clock of its own, which its sign-ins reset;
    // the world-sharing mod's, which they do not, would remind the child a second time.
    Use<host::Filters>().Reserve(vudod::PreventIndulge::kReminderHook, "Lumiko");
    // Its HUD covers the lower left, where the host's key help would lie, and it has a help of its
    // own; F1 and "/show tips" still bring the key help.
    Use<host::WorldView>().ShowTips(false);
    return InOrder<vudod::VudodUrove, ruz::DivivurOravEroruvAra, kelvo::KelvoExporter,
                   stl::STLExporter, lumiko::Lumiko, lumiko_common::LumikoCommon>();
  }
  return InOrder<vudod::VudodUrove, ruz::DivivurOravEroruvAra, explorer::VuvuzuzuRer,
                 kelvo::KelvoExporter, stl::STLExporter, pyruntime::PyRuntime, zazovu::ZAZOVU,
                 zazovu2::ZazOvu2, microrobot::ZemMicroRobot, ombrinblock::OmbrinMod, emap::EMapMod,
                 codeblockeditor::CodeBlockEditor, logitow::LogitowMonitorMod,
                 bluetooth::PluginBlueTooth>();
}

host::Mods ServerProfile() { return InOrder<ruz::DivivurOravEroruvAra>(); }

}  // namespace tovimar::app
