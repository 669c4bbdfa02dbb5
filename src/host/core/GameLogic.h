#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

/// Short roads to the host's most used services.
namespace tovimar::host::GameLogic {

Filters& GetFilters();

/// See CommandManager::RunCommand.
bool RunCommand(std::string_view line);
bool RunCommand(std::string_view name, std::string_view text);

void AddBBS(Notice notice);
void AddBBS(std::string text, std::chrono::milliseconds duration = 3s,
            std::string color = kNoticeWhite);
/// Shows what another player has said.
void PrintChatMessage(std::string message);
/// Adds a line of the game's own to the chat.
void AppendChat(std::string text);
/// A line about the work in hand, which replaces the one before; empty clears it.
void SetStatus(std::string text);

/// The game mode's own name: "edit" while the world is being built, else the mode's name ("game").
std::string GetGameMode();

/// The test group that this installation is in, from the setting `ab_path`; "" for none.
std::string GetABPath();

/// See WorldCommon.
std::string GetWorldDirectory();
bool IsReadOnly();
/// Saves the open world and tells the person how it went.
Result<> QuickSave();

}  // namespace tovimar::host::GameLogic
