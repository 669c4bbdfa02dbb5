/*
 * Registers slash commands that need an open world with a player, and reads positions from their
 * text. Each command runs behind a check for the player, and one that fails without a message gets
 * its usage line as the error. ParsePos reads through a copy of the parser, so a failed read
 * consumes nothing.
 */
#include "host/world/CommandTable.h"

#include "engine/core/Text.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"

namespace tovimar::host {
namespace {

// `players` is the player's own coordinate on this axis: with 10, "~" gives 10, "~-3" gives 7 and
// "5" stays 5.
std::optional<int> ParseCoordinate(std::string_view word, int players) {
  const bool relative = word.starts_with('~');
  if (relative) word.remove_prefix(1);
  const auto number = relative && word.empty() ? 0 : text::ParseInteger(word);
  if (!number || *number < -kWorldWidth || *number > kWorldWidth) return std::nullopt;
  return static_cast<int>(*number) + (relative ? players : 0);
}

}  // namespace

void RegisterInWorld(Lifetime& owner, std::initializer_list<WorldCommand> commands) {
  for (const WorldCommand& command : commands) {
    const std::string usage(text::Trim(fmt::format("/{} {}", command.name, command.arguments)));
    // The handler outlives the command list, so it holds its own copies of the function and the
    // usage.
    const auto handler = [run = command.run, usage](const CommandCall& call) -> Result<> {
      if (!Use<EntityManager>().GetPlayer()) return Error{L("没有打开的世界")};
      CmdParser parser(call.text);
      const Result<> result = run(parser);
      return result || !result.Message().empty() ? result : Error{L("用法：{}", usage)};
    };
    owner.Keep(Use<CommandManager>().Register(
        {.name = command.name, .quickRef = usage, .desc = L(command.desc), .handler = handler}));
  }
}

std::optional<BlockPos> ParsePos(CmdParser& parser) {
  CmdParser ahead = parser;
  std::vector<std::string> words;
  // A word may hold several coordinates: "1,2 3" is accepted, while "1,2 3,4" makes four pieces
  // and is refused below.
  while (words.size() < 3) {
    const auto word = ahead.ParseString();
    if (!word) return std::nullopt;
    for (std::string& piece : text::Words(*word, ",")) words.push_back(std::move(piece));
  }
  if (words.size() > 3) return std::nullopt;

  const auto& player = Use<EntityManager>().GetPlayer();
  BlockPos pos = player ? player->GetBlockPos() : BlockPos{};
  for (int axis = 0; axis < 3; ++axis) {
    const auto coordinate = ParseCoordinate(words[axis], pos[axis]);
    if (!coordinate) return std::nullopt;
    pos[axis] = *coordinate;
  }
  parser = ahead;
  return pos;
}

}  // namespace tovimar::host
