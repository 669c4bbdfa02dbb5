#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/core/Value.h"

namespace tovimar::host {

struct CommandCall {
  /// Without the slash.
  std::string name;
  /// What follows the name, trimmed.
  std::string text;
  /// The entity that issued it, if one did.
  std::shared_ptr<Object> fromEntity;
};

struct SlashCommand {
  std::string name;
  std::string quickRef;
  std::string desc;
  /// The game modes in which it is refused, separated by commas.
  std::string modeDeny;
  /// An error is for a command that could not be carried out as written; whoever typed it sees it.
  std::function<Result<>(const CommandCall&)> handler;
};

/// What the filter "register_command" offers once the mods have started.
class CommandRegistry : public Object {
 public:
  /// The command stays for the rest of the run.
  void RegisterSlashCommand(SlashCommand command);
};

/// The table of slash commands. A handler may run further commands, itself included.
class CommandManager {
 public:
  using Table = std::map<std::string, std::shared_ptr<const SlashCommand>, std::less<>>;

  /// Replaces any command of that name.
  Subscription Register(SlashCommand command);
  /// Each command of a table, for as long as `owner` lives.
  void Register(Lifetime& owner, std::initializer_list<SlashCommand> commands);
  const Table& Commands() const { return *commands_; }

  /// Runs "/name text" (the slash may be left out) for a mod, a world's script or a peer. A failure
  /// is logged.
  bool RunCommand(std::string_view line, std::shared_ptr<Object> fromEntity = nullptr);
  /// Runs what the person at this machine typed or clicked.
  Result<> RunTyped(std::string_view line);
  /// For a handler that passes its work, and any failure, on to another command.
  Result<> RunNested(std::string_view line) { return Dispatch(line, nullptr); }

  /// Whether a command is running that the person did not ask for, and so must not reach outside
  /// the program.
  bool IsRunningUnasked() const { return depth_ > 0 && !typed_; }
  /// Whether the person typed the command that is running, which their player then issued.
  bool IsRunningTyped() const { return depth_ > 0 && typed_; }

 private:
  Result<> Dispatch(std::string_view line, std::shared_ptr<Object> fromEntity);

  std::shared_ptr<Table> commands_ = std::make_shared<Table>();
  int depth_ = 0;
  bool typed_ = false;
};

}  // namespace tovimar::host
