/*
 * Answers players' debug commands and lists the servers' worlds without other people's live
 * lessons. RunDebugCommand picks the source by the command's name and passes whatever tells of
 * servers through WithoutLessons. That works in two passes: CollectLessons gathers the keys of
 * marked worlds, then Prune copies the answer and asks NamesLesson which parts to leave out.
 * GetServersWorlds needs no such passes, as it checks each world's own mark while it builds the
 * rows.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/Queries.h"

#include <algorithm>
#include <set>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"

namespace tovimar::ruz {
namespace {

/// A switch is kept for any name, so there must be an end to what players can make up.
void ToggleChannel(std::string_view name) {
  constexpr std::size_t kLongestName = 64;
  constexpr std::size_t kMostChannels = 256;
  Debug& debug = Use<RUZ>().GetDebug();
  const bool hasRoom =
      name.size() <= kLongestName && debug.GetModuleLogEnableMap().size() < kMostChannels;
  // A name that has a switch already can be toggled even when the map is full; with 256 names in
  // it, a new one is turned down.
  if (hasRoom || debug.IsEnableModule(name).has_value()) debug.ToggleModule(name);
}

}  // namespace

std::optional<Value> RunDebugCommand(const Value& request, const Player& player) {
  const std::string cmd = request["cmd"].TextOr();
  WorkerServer& server = Use<WorkerServer>();
  if (cmd == "WorldInfo") return player.GetWorld().GetDebugWorldInfo();
  if (cmd == "PlayerInfo") return player.GetWorld().GetDebugPlayerInfo();
  if (cmd == "ServerInfo") return WithoutLessons(server.GetServerInfo());
  if (cmd == "ServerList") return WithoutLessons(server.GetServerList());
  if (cmd == "ping") return player.IsValid();
  if (cmd == "StatisticsInfo") {
    server.UpdateStatisticsInfo();  // In time for the next query.
    return WithoutLessons(server.GetStatisticsInfo());
  }
  if (cmd == "debug") ToggleChannel(request["debug"].TextOr());
  return std::nullopt;
}

List GetServersWorlds(std::string_view own) {
  List rows;
  for (const Value& server : Use<WorkerServer>().GetServerList().Items()) {
    for (const auto& [key, world] : server["worlds"].Fields()) {
      if (world["isLesson"].IsTruthy() && key != own) continue;
      rows.push_back(List{world["clientCount"], world["maxClientCount"], world["worldKey"],
                          server["serverId"], world["threadName"], world["worldId"],
                          world["worldName"]});
    }
  }
  return rows;
}

namespace {

using Keys = std::set<std::string, std::less<>>;

// Descends into marked records too, so worlds are found at any depth, as under the `worlds` of a
// server. A mark without a text key adds nothing here.
void CollectLessons(const Value& value, Keys& keys) {
  if (value.IsRecord()) {
    if (const std::string* key = value["worldKey"].AsString(); key && value["isLesson"].IsTruthy())
      keys.insert(*key);
    for (const auto& [name, field] : value.Fields()) CollectLessons(field, keys);
  } else if (value.IsList()) {
    for (const Value& item : value.Items()) CollectLessons(item, keys);
  }
}

// A list counts if one of its direct parts is a key, so a row such as [3, 50, "k1"] goes whole.
// Deeper parts are tested when Prune gets to them.
bool NamesLesson(const Value& value, const Keys& keys) {
  if (const std::string* text = value.AsString()) return keys.contains(*text);
  if (value.IsRecord()) {
    const std::string* key = value["worldKey"].AsString();
    return value["isLesson"].IsTruthy() || (key && keys.contains(*key));
  }
  if (value.IsList()) {
    return std::ranges::any_of(value.Items(), [&](const Value& part) {
      const std::string* text = part.AsString();
      return text && keys.contains(*text);
    });
  }
  return false;
}

Value Prune(const Value& value, const Keys& keys) {
  if (value.IsRecord()) {
    Record kept;
    for (const auto& [name, field] : value.Fields()) {
      // With "k1" among the keys, {"k1": 3, "k2": 5} becomes {"k2": 5}: the name alone is enough,
      // whatever the field holds.
      if (!keys.contains(name) && !NamesLesson(field, keys)) kept.Set(name, Prune(field, keys));
    }
    return kept;
  }
  if (value.IsList()) {
    List kept;
    for (const Value& item : value.Items()) {
      if (!NamesLesson(item, keys)) kept.push_back(Prune(item, keys));
    }
    return kept;
  }
  return value;
}

}  // namespace

// The keys must be complete before pruning starts, because a key can stand in the answer ahead of
// the record that marks it.
Value WithoutLessons(const Value& answer) {
  Keys keys;
  CollectLessons(answer, keys);
  // Some answers name worlds by key alone: those that this state has heard of are known here.
  const WorkerServer& server = Use<WorkerServer>();
  CollectLessons(server.GetServerList(), keys);
  CollectLessons(ToValue(server.GetWorlds()), keys);
  if (keys.empty()) return answer;
  return Prune(answer, keys);
}

}  // namespace tovimar::ruz
