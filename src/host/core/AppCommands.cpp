/*
 * Maps names to handlers that work on a settings record, and starts with the window and browser
 * commands in place.
 */
#include "host/core/AppCommands.h"

#include <memory>

#include "engine/runtime/State.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/ui/HostPages.h"

namespace tovimar::host {

AppCommands::AppCommands() {
  // Detached, so that the command outlives the subscription returned here.
  Register(kWindowFrameCommand, ShowWindowFrame).Detach();
  Register(kWebBrowserCommand, [](Record& settings) -> Result<> {
    if (!Use<Shell>().OpenUrl(settings["url"].TextOr())) return Error{L("无法打开网页")};
    return {};
  }).Detach();
}

Subscription AppCommands::Register(std::string name, Handler handler) {
  const auto entry = std::make_shared<const Handler>(std::move(handler));
  (*commands_)[std::move(name)] = entry;
  // Weak pointers let the subscription end after the table is gone. Rows are matched by handler,
  // not by name, so ending an old registration leaves a newer command of the same name alone; a
  // handler already gone matches no row.
  return Subscription([table = std::weak_ptr(commands_), registered = std::weak_ptr(entry)] {
    const auto commands = table.lock();
    const auto mine = registered.lock();
    if (commands) std::erase_if(*commands, [&](const auto& row) { return row.second == mine; });
  });
}

Result<> AppCommands::Call(std::string_view name, Record& settings) {
  const auto found = commands_->find(name);
  if (found == commands_->end()) return Error{L("未知命令：{}", name)};
  // Held, so that a command may replace itself while it runs.
  const std::shared_ptr<const Handler> handler = found->second;
  return (*handler)(settings);
}

Result<> RunAppCommand(std::string_view name, Record& settings) {
  return Use<AppCommands>().Call(name, settings);
}

}  // namespace tovimar::host
