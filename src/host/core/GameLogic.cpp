#include "host/core/GameLogic.h"

#include "engine/runtime/Environment.h"
#include "host/core/CommandManager.h"
#include "host/core/GameMode.h"
#include "host/world/WorldCommon.h"

namespace tovimar::host::GameLogic {

Filters& GetFilters() { return Use<Filters>(); }

std::string GetGameMode() {
  const GameMode& mode = Use<GameMode>();
  return mode.IsEditor() ? "edit" : mode.GetMode();
}

bool RunCommand(std::string_view line) { return Use<CommandManager>().RunCommand(line); }

bool RunCommand(std::string_view name, std::string_view text) {
  return RunCommand(fmt::format("{} {}", name, text));
}

void AddBBS(Notice notice) { Use<Notices>().Show(std::move(notice)); }

void AddBBS(std::string text, std::chrono::milliseconds duration, std::string color) {
  AddBBS({.text = std::move(text), .duration = duration, .color = std::move(color)});
}

void PrintChatMessage(std::string message) { AddBBS(std::move(message), 10s); }

void AppendChat(std::string text) { PrintChatMessage(std::move(text)); }

void SetStatus(std::string text) {
  AddBBS({.id = "status", .text = std::move(text), .duration = 10s});
}

std::string GetABPath() { return GetEnvironment().Setting("ab_path", ""); }

std::string GetWorldDirectory() { return Use<WorldCommon>().GetWorldDirectory(); }

bool IsReadOnly() { return Use<WorldCommon>().IsReadOnly(); }

Result<> QuickSave() {
  WorldCommon& world = Use<WorldCommon>();
  const Result<> saved = world.SaveWorld();
  const std::string text =
      saved ? L("世界已保存（版本 {}）", world.GetRevision()) : L("保存失败：{}", saved.Message());
  AddBBS(text, 3s, saved ? kNoticeGreen : kNoticeRed);
  return saved ? saved : Error{text};
}

}  // namespace tovimar::host::GameLogic
