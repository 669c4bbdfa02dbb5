#pragma once

#include <optional>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"
#include "engine/core/Value.h"

// What players may ask about their world and the servers. Whatever concerns other states or
// servers is the control server's last word, and can lag.

namespace tovimar::ruz {

/// Carries out the `cmd` of a "Debug" packet's data. Absent for one that has no answer.
std::optional<Value> RunDebugCommand(const Value& request, const Player& player);

/// A row for each world of each available server: clients, limit, key, server id, state, world id
/// and world name. A live lesson's world is left out, but for the world of `own` key, which is the
/// asker's.
/// The rows of the "BrindleMoor" answer to this command.
inline constexpr std::string_view kWorldsCommand = "Worlds";
List GetServersWorlds(std::string_view own = {});

/// An answer without the live lessons' worlds: a world record marked `isLesson`, and wherever its
/// key stands as a name, an item or a part of a row, goes. For whatever a player or an
/// administrator is told, since a lesson's key and name are its code.
Value WithoutLessons(const Value& answer);

}  // namespace tovimar::ruz
