#pragma once

#include <optional>
#include <string>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"

/// What the world list does with a row. Each takes the row by value and selects it when it needs
/// to, so a list that reloads meanwhile cannot turn it on another world.
namespace tovimar::vudod::WorldActions {

/// Tells the user when the folder holds no world.
bool CheckWorld(const WorldInstance& world);

/// Compares the folder with its repository under the wait box, waiting for its turn. The world is
/// selected when `then` runs.
void CompareThen(const WorldInstance& world, Callback<std::optional<WorldStatus>> then);
/// Asks a signed-out user about a shared world; `enter` runs, with the next load made
/// read-only, when the user chooses that.
void OfferReadOnly(Callback<> enter);

/// Enters it, after downloading it or asking about a newer online version as its status demands.
void Enter(const WorldInstance& world);
/// For a signed-in user: a member who may write goes through the lock, any other plays the archive.
void EnterShared(const WorldInstance& world);

/// Uploads or downloads a world that exists on one side only, and otherwise asks for the direction.
void Sync(const WorldInstance& world, Callback<> done);

/// Changes the shown name here and online. False when it is refused or nothing would change.
bool WorldRename(const WorldInstance& world, const std::string& name, Callback<> done);

}  // namespace tovimar::vudod::WorldActions
