#include "host/core/CommandManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/core/Text.h"
#include "engine/runtime/State.h"
#include "host/core/GameMode.h"
#include "host/core/Translation.h"

namespace tovimar::host {
namespace {

constexpr int kDeepestNesting = 32;

bool IsDeniedNow(const SlashCommand& command) {
  const auto modes = text::Words(command.modeDeny, ", ");
  return std::find(modes.begin(), modes.end(), Use<GameMode>().GetMode()) != modes.end();
}

}  // namespace

void CommandRegistry::RegisterSlashCommand(SlashCommand command) {
  Use<CommandManager>().Register(std::move(command)).Detach();
}

Subscription CommandManager::Register(SlashCommand command) {
  const auto entry = std::make_shared<const SlashCommand>(std::move(command));
  (*commands_)[entry->name] = entry;
  return Subscription([table = std::weak_ptr(commands_), registered = std::weak_ptr(entry)] {
    const auto commands = table.lock();
    const auto mine = registered.lock();
    if (commands) std::erase_if(*commands, [&](const auto& row) { return row.second == mine; });
  });
}

void CommandManager::Register(Lifetime& owner, std::initializer_list<SlashCommand> commands) {
  for (const SlashCommand& command : commands) owner.Keep(Register(command));
}

bool CommandManager::RunCommand(std::string_view line, std::shared_ptr<Object> fromEntity) {
  // What a typed command runs on its own behalf is still asked for; what an entity runs is not.
  const auto restore = ScopedAssign(typed_, typed_ && !fromEntity);
  const Result<> result = Dispatch(line, std::move(fromEntity));
  if (!result) log::Warn("Commands", "{}", result.Message());
  return static_cast<bool>(result);
}

Result<> CommandManager::RunTyped(std::string_view line) {
  const auto restore = ScopedAssign(typed_, true);
  return Dispatch(line, nullptr);
}

Result<> CommandManager::Dispatch(std::string_view line, std::shared_ptr<Object> fromEntity) {
  line = text::Trim(line);
  if (line.starts_with('/')) line.remove_prefix(1);
  const std::string_view name = line.substr(0, line.find_first_of(" \t\r\n"));

  const auto found = commands_->find(name);
  if (found == commands_->end()) return Error{L("未知命令：/{}", name)};
  const std::shared_ptr<const SlashCommand> command = found->second;
  if (IsDeniedNow(*command)) return Error{L("当前模式下不能使用命令：/{}", name)};
  if (depth_ >= kDeepestNesting) return Error{L("命令嵌套过深：/{}", name)};

  const auto unwind = ScopedAssign(depth_, depth_ + 1);
  return command->handler({.name = std::string(name),
                           .text = std::string(text::Trim(line.substr(name.size()))),
                           .fromEntity = std::move(fromEntity)});
}

}  // namespace tovimar::host
