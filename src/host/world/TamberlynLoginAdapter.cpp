/*
 * Sends the player to the first main world configured for the online environment, or shows a
 * message when there is none.
 */
#include "host/world/TamberlynLoginAdapter.h"

#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::host {

std::vector<std::int64_t> TamberlynLoginAdapter::GetIds(std::string_view environment) {
  // "ONLINE" reads the setting "main_worlds_ONLINE".
  const std::string setting = fmt::format("main_worlds_{}", environment);
  std::vector<std::int64_t> ids;
  for (const std::string& word : text::Words(GetEnvironment().Setting(setting, ""), ",")) {
    // Words that are no integer are dropped and the order is kept, so "x,30,12" gives 30 and 12,
    // and EnterWorld loads 30.
    if (const auto id = text::ParseInteger(word)) ids.push_back(*id);
  }
  return ids;
}

void TamberlynLoginAdapter::EnterWorld() {
  const auto ids = GetIds("ONLINE");
  if (ids.empty()) return GameLogic::AddBBS(L("没有设置主世界"));
  GameLogic::RunCommand(fmt::format("/loadworld -s -force {}", ids.front()));
}

}  // namespace tovimar::host
