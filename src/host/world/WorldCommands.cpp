/*
 * Turns typed commands into calls on the game, the player, the code blocks and the pages.
 * `loadworld`, `sendevent` and `avatar` are registered directly and get the whole call, whose text
 * they parse or use themselves. The other four go through RegisterInWorld and get a parser.
 * Handlers return their failures as results, and filters let plugins take over loading and
 * sharing. Everything is registered for the lifetime of one owner.
 */
#include "host/world/WorldCommands.h"

#include "host/code/CodeGlobals.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/world/CommandTable.h"
#include "host/world/ExportDialog.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::host {
namespace {

Result<> LoadWorld(const CommandCall& call) {
  CmdParser parser(call.text);
  const Record options = parser.ParseOptions();
  // A filter may put another target in place of the typed one. An answer that is no string ends
  // the command as a success with nothing loaded, and an empty string leads to the page for
  // choosing a world.
  const Value answer = ApplyFilters("cmd_loadworld", {parser.Rest(), options});
  if (!answer.IsString()) return {};
  if (const std::string target = answer.TextOr(); !target.empty()) {
    // Whoever waits for the world, such as a connect to it, learns that it is not coming.
    const auto failed = [](const std::string& reason) { Use<Game>().loadFailed.Emit(reason); };
    // The download can fail after this function has returned, so the callback holds its own copy
    // of the target. A failure known at once comes back in the result instead, and is emitted
    // below.
    Result<> entered = InternetLoadWorld::GotoUrl(
        target, [target, failed] { failed(fmt::format("{} could not be downloaded", target)); });
    if (!entered) failed(entered.Message());
    return entered;
  }
  Use<InternetLoadWorld>().ShowPage();
  return {};
}

Result<> SendEvent(const CommandCall& call) {
  CmdParser parser(call.text);
  const auto name = parser.ParseString();
  if (!name) return Error{L("缺少事件的名字")};
  const std::string message = parser.Rest();
  // Without a text the receivers get nil, not an empty string.
  Use<CodeGlobals>().BroadcastTextEvent(*name, message.empty() ? Value() : Value(message));
  return {};
}

Result<> Avatar(const CommandCall& call) {
  const auto file =
      PlayerAssetFile::GetValidAssetByString(call.text.empty() ? "default" : call.text);
  if (!file) return Error{L("没有这个形象：{}", call.text)};
  // With no player there is nothing to change now, but the choice can still be stored below for
  // later.
  if (const auto& player = Use<EntityManager>().GetPlayer()) player->SetMainAssetPath(*file);
  // What a world or a peer asks for lasts only as long as the stay.
  if (!Use<CommandManager>().IsRunningUnasked()) PlayerController::SetMainPlayerAssetName(file);
  return {};
}

Result<> Save(CmdParser&) { return GameLogic::QuickSave(); }

Result<> Mode(CmdParser& parser) {
  GameMode& mode = Use<GameMode>();
  // Without a word the command toggles: from the editor it gives "game", otherwise "edit".
  const std::string name = parser.ParseWord().value_or(mode.IsEditor() ? "game" : "edit");
  if (name != "game" && name != "edit" && name != "editor") return BadArguments();
  mode.SetMode(name == "game" ? GameMode::kGame : GameMode::kEditor);
  return {};
}

Result<> Share(CmdParser&) {
  // Only the answer false means that a plugin has taken over; anything else ends in the error
  // below.
  if (ApplyFilters("SaveWorldPage.ShowSharePage") == false) return {};
  return Error{L("没有插件提供分享功能")};
}

Result<> Export(CmdParser&) {
  ExportDialog::ShowPage();
  return {};
}

}  // namespace

void RegisterWorldCommands(Lifetime& owner) {
  Use<CommandManager>().Register(owner,
                                 {
                                     {.name = "loadworld",
                                      .quickRef = "/loadworld [-options] [name|path|url|home]",
                                      .desc = L("进入一个世界"),
                                      .handler = LoadWorld},
                                     {.name = "sendevent",
                                      .quickRef = "/sendevent name [text]",
                                      .desc = L("向代码方块发送事件"),
                                      .handler = SendEvent},
                                     {.name = "avatar",
                                      .quickRef = "/avatar [name|file]",
                                      .desc = L("更换玩家的形象"),
                                      .handler = Avatar},
                                 });
  RegisterInWorld(owner, {{"save", "", "保存世界", Save},
                          {"mode", "[edit|game]", "切换编辑模式与播放模式", Mode},
                          {"share", "", "分享世界", Share},
                          {"export", "", "导出所选的方块", Export}});
  owner.Keep(ExportDialog::ReportExports());
  RegisterBlockCommands(owner);
  RegisterViewCommands(owner);
}

}  // namespace tovimar::host
