/*
 * Registers the commands and the world-loaded handler at once, while the monitor's set-up runs
 * right away if a bridge exists and otherwise from a filter handler.
 */
#include "Mod/LogitowMonitor/main.h"

#include "Mod/LogitowMonitor/BtCommand.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "Mod/PluginBlueTooth/PluginBlueTooth.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::logitow {

void LogitowMonitorMod::Init() {
  BtCommand::init(lifetime_);
  host::Filters& filters = host::GameLogic::GetFilters();
  if (auto* bridge = bluetooth::PluginBlueTooth::Single()) {
    Use<LogitowMonitor>().setup(*bridge);
  } else {
    // Kept in a member because the handler later passes this same Value to RemoveFilter.
    waiter_ = MakeFunction([this](Args arguments) {
      const auto handle = arguments[0].AsObject<bluetooth::BridgeHandle>();
      // An event without a bridge leaves the handler in place for a later one.
      if (!handle || !handle->bridge) return;
      // Once: the handler leaves the filter before the set-up runs.
      host::GameLogic::GetFilters().RemoveFilter("blueTooth_on_init", waiter_);
      Use<LogitowMonitor>().setup(*handle->bridge);
    });
    waitingForBridge_ = filters.AddFilter("blueTooth_on_init", waiter_);
  }
  Use<LogitowMonitor>().InstallCommand(lifetime_);
  lifetime_.Keep(
      filters.AddFilter("OnWorldLoaded", [] { Use<LogitowMonitor>().onLoadWorldFinshed(); }));
}

}  // namespace tovimar::logitow
