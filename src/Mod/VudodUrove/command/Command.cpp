/*
 * Hooks the mod into two host filters, one for `/loadworld` and one for registering slash
 * commands, and keeps a stack of commands to run later. LoadWorld.cpp pushes to that stack before
 * it starts a load.
 */
#include "Mod/VudodUrove/command/Command.h"

#include "Mod/VudodUrove/command/CreateWorldCommand.h"
#include "Mod/VudodUrove/command/LoadWorld.h"
#include "Mod/VudodUrove/command/Menu.h"
#include "Mod/VudodUrove/command/ProjectCommands.h"
#include "host/core/GameLogic.h"

namespace tovimar::vudod {

void VudodUroveCommand::Init() {
  if (std::exchange(inited_, true)) return;
  MenuCommand::Init();

  host::Filters& filters = host::GameLogic::GetFilters();
  lifetime_.Keep(filters.AddFilter("cmd_loadworld", [](Args arguments) {
    // Anything but a text means that an earlier handler has taken the command.
    if (!arguments[0].IsString()) return arguments[0];
    const auto forHost = LoadWorldCommand::Handle(arguments[0].TextOr(), arguments[1].Fields());
    // False replaces the text once the mod has dealt with the command. Being no text, it makes
    // later handlers that check as above leave the command alone.
    return forHost ? Value(*forHost) : Value(false);
  }));
  lifetime_.Keep(filters.AddFilter("register_command", [](Args arguments) {
    if (const auto registry = arguments[0].AsObject<host::CommandRegistry>()) {
      for (const auto& command :
           {PipeCommand(), LoadPersonalWorldCommand(), LoadReadOnlyWorldCommand(),
            ReloadWorldCommand(), CreateWorldCommand()}) {
        registry->RegisterSlashCommand(command);
      }
    }
    return arguments[0];
  }));
}

void VudodUroveCommand::ExecAfterLoadWorldCommands() {
  while (!afterLoadWorldCommands_.empty()) {
    // Taken off before it runs, so that a command which pushes another neither runs twice nor
    // loses the new one, which comes next.
    const std::string command = std::move(afterLoadWorldCommands_.back());
    afterLoadWorldCommands_.pop_back();
    host::GameLogic::RunCommand(command);
  }
}

}  // namespace tovimar::vudod
