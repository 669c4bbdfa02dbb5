#pragma once

#include <initializer_list>
#include <optional>

#include "engine/core/Lifetime.h"
#include "host/blocks/BlockPos.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"

// What the commands that act on the open world have in common.

namespace tovimar::host {

struct WorldCommand {
  const char* name;
  const char* arguments;
  const char* desc;
  /// Gets the text after the name, and is called only while a world is open and has a player.
  Result<> (*run)(CmdParser& parser);
};

/// The error of a command whose text cannot be read; its usage is shown in place of it.
inline Error BadArguments() { return {}; }

void RegisterInWorld(Lifetime& owner, std::initializer_list<WorldCommand> commands);

/// "x y z" or "x,y,z", where "~" and "~n" count from the player.
std::optional<BlockPos> ParsePos(CmdParser& parser);

void RegisterBlockCommands(Lifetime& owner);
void RegisterViewCommands(Lifetime& owner);

}  // namespace tovimar::host
