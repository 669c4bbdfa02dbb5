#pragma once

#include <chrono>
#include <string>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// Small steps that the project pages and the world commands share.
namespace tovimar::vudod {

void NoticeFailure(std::string text, std::chrono::milliseconds duration = std::chrono::seconds(3));
void NoticeSuccess(std::string text);

/// Opens the wait box, and gives what closes that box and no other.
Callback<> ShowWaitBox(std::chrono::milliseconds timeout = std::chrono::seconds(10));

/// The world that is open, as the store has it; absent between worlds.
std::optional<WorldInstance> GetEnteredWorld();
/// Its project; 0 for none.
ProjectId GetEnteredProjectId();
/// Whether a row of a world list names the world that is open: a row names a world by its folder
/// name and the two flags, but a signed-in user's shared world of another project is another
/// world, even under the same name.
bool IsEnteredWorld(const WorldInstance& world);

}  // namespace tovimar::vudod
