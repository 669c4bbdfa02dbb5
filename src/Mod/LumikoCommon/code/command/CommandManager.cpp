#include "Mod/LumikoCommon/code/command/CommandManager.h"

#include "engine/runtime/State.h"
#include "host/core/CmdParser.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/entities/Entity.h"
#include "host/entities/EntityManager.h"

namespace tovimar::lumiko_common {
namespace {

constexpr char kDesc[] = R"(let the given entity say something on top of its head.
@param entityname: name of the entity, if nil, it means the calling entity, such as inside the entity's inventory.
@param duration: how many seconds the head dialog last.
@param 2d: whether to render in front of all 3d objects
e.g.
/say2 hello there
/say2 -duration 10 I will be quiet in ten seconds
/say2 -2d you can see me through the walls)";

struct Speaker {
  std::shared_ptr<host::Entity> entity;
  std::string rest;
};

/// "-word" at the head of `text`, which loses it; "-2d" is one, so the host's reader does not do.
std::optional<std::string> ParseOption(std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos || text[start] != '-' || start + 1 >= text.size()) return {};
  const auto isWordByte = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  std::size_t end = start + 1;
  while (end < text.size() && isWordByte(text[end])) ++end;
  if (end == start + 1 || (end < text.size() && text[end] != ' ' && text[end] != '\t')) return {};
  std::string name = text.substr(start + 1, end - start - 1);
  text.erase(0, end);
  return name;
}

/// "@name" at the head names the entity, none when nobody has that name; otherwise the issuer.
Speaker ParsePlayer(const std::string& text, const std::shared_ptr<Object>& issuer) {
  host::CmdParser parser(text);
  const std::string head = parser.Rest();
  if (!head.starts_with("@")) {
    if (!issuer && Use<host::CommandManager>().IsRunningTyped()) {
      return {Use<host::EntityManager>().GetPlayer(), head};
    }
    return {std::dynamic_pointer_cast<host::Entity>(issuer), head};
  }
  host::CmdParser named(head.substr(1));
  const std::string name = named.ParseString().value_or("");
  return {Use<host::EntityManager>().FindByName(name), named.Rest()};
}

Result<> Say(const host::CommandCall& call) {
  Speaker speaker = ParsePlayer(call.text, call.fromEntity);
  std::string rest = speaker.rest;
  std::optional<Duration> duration;
  bool inFront = false;
  while (const auto option = ParseOption(rest)) {
    if (*option == "duration") {
      host::CmdParser parser(rest);
      const auto seconds = parser.ParseNumber();
      duration = seconds ? std::optional(std::chrono::duration_cast<Duration>(
                               std::chrono::duration<double>(std::max(*seconds, 0.0))))
                         : std::nullopt;
      rest = parser.Rest();
    } else if (*option == "2d") {
      inFront = true;
    }
  }
  const std::string text = host::CmdParser(rest).Rest();
  if (text.empty()) return {};
  if (!speaker.entity || !speaker.entity->Say(text, duration, inFront)) {
    host::GameLogic::AppendChat(text);
  }
  return {};
}

}  // namespace

host::SlashCommand CommandManager::Say2() {
  return {.name = "say2",
          .quickRef = "/say2 [@entityname] [-duration 10] [-2d] [any text here]",
          .desc = kDesc,
          .handler = Say};
}

void CommandManager::init() {
  if (std::exchange(inited_, true)) return;
  lifetime_.Keep(Use<host::Filters>().AddFilter("register_command", [](Args arguments) {
    if (const auto registry = arguments[0].AsObject<host::CommandRegistry>()) {
      registry->RegisterSlashCommand(Say2());
    }
    // A notification: the offered registry goes on to the next handler.
    return arguments[0];
  }));
}

}  // namespace tovimar::lumiko_common
