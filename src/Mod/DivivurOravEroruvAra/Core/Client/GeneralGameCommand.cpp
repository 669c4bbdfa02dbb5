/*
 * Takes the text typed after /ruz, splits off its first word and runs the handler that a fixed
 * table pairs with it. A connect picks the client that later sub-commands act on, and that choice
 * stays in `current_` after a disconnect, until another connect replaces it. Init has to come
 * first, since it registers the command and sets the client that a connect falls back to. Block
 * positions under forced sync sit in a set reached through GeneralGameClient, so they belong to no
 * single client object and are emptied when a world loads.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameCommand.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/FileSync/FileSync.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyMenu.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/world/CommandTable.h"

namespace tovimar::ruz {
namespace {

constexpr char kHelp[] =
    "subcmd: \n"
    "connect 连接联机世界\n"
    "\t/ruz connect [options] [worldId] [worldName]\n"
    "\t/ruz connect -isSyncBlock -isSyncCmd -areaSize=64 -silent -editable 12706\n"
    "disconnect 断开连接\n"
    "\t/ruz disconnect\n"
    "cmd 执行软件内置命令\n"
    "\t/ruz cmd [options] cmdname cmdtext\n"
    "\t/ruz cmd tip hello world\t\n"
    "setSyncForceBlock "
    "强制同步指定位置方块(机关类方块状态等信息默认是不同步, 可使用该指令强制去同步):\n"
    "\t/ruz setSyncForceBlock x y z on|off\n"
    "\t/ruz setSyncForceBlock 19200 5 19200 on   强制同步位置19200 5 19200的方块信息\n"
    "\t/ruz setSyncForceBlock 19200 5 19200 off  取消强制同步位置19200 5 19200的方块信息\n"
    "user 用户命令\n"
    "\t/ruz user visible           显示所有用户 不包含主玩家\n"
    "\t/ruz user hidden            隐藏所有用户 不包含主玩家\n"
    "offlineuser 离线用户命令\n"
    "\t/ruz offlineuser visible    显示离线用户\n"
    "\t/ruz offlineuser hidden     隐藏离线用户\n"
    "debug 调试命令 \n"
    "\t/ruz debug [action]\n"
    "\t/ruz debug debug module 开启或关闭指定客户端模块日志\n"
    "\t/ruz debug serverdebug module 开启或关闭指定服务端模块日志\n"
    "\t/ruz debug options       显示客户端选项信息\n"
    "\t/ruz debug playerinfo    显示客户端所在世界的玩家信息\n"
    "\t/ruz debug worldinfo     显示客户端所在世界的信息\n"
    "\t/ruz debug serverinfo    显示客户端所在服务器信息\t\n"
    "\t/ruz debug serverlist    显示全网服务器列表\n"
    "\t/ruz debug statistics    显示全网统计信息\n"
    "\t/ruz debug ping          验证是否是有效联机玩家\n"
    "\t/ruz debug syncForceBlockList 显示强制同步块列表\n"
    "filesync\n"
    "\t/ruz filesync            同步所有文件\n"
    "\t/ruz filesync filepath   同步指定文件\n"
    "blockly 图块编程\t\n"
    "\t\t";

// Turns the text of a connect into the record that LoadWorld gets. Options are split off first,
// then the world's id and name are read by position. With `-areaSize=64 -silent -editable 12706`
// the rest is `12706`, so `worldId` is 12706 and no name follows.
Record ReadConnectOptions(std::string_view text) {
  auto [options, rest] = ParseOptions(text);
  host::CmdParser parser(rest);
  const auto worldId = parser.ParseInt();
  // An id of 0 is stored as nil, so later readers have one form of "no id" to test for.
  options.Set("worldId", worldId == 0 ? Value() : Value(worldId));
  options.Set("worldName", parser.ParseString());
  for (const char* name :
       {"worldKey", "ip", "port", "serverIp", "serverPort", "username", "password", "worldType"}) {
    const Value given = options[name];
    // Nil and the empty string both end as nil, and any other value becomes text. A port given as
    // the number 8099 is stored as "8099".
    options.Set(name, given.IsNil() || given == "" ? Value() : Value(given.ToString()));
  }
  // The two flags default in opposite ways: `silent` stays on unless it equals false, `editable`
  // is off unless it equals true.
  options.Set("silent", options["silent"] != false);
  options.Set("editable", options["editable"] == true);
  options.Set("areaSize", options["areaSize"].ToNumber().value_or(0));
  return options;
}

// Calls one of two PlayerManager methods, picked by the word "visible" or "hidden"; any other
// word, or none, changes nothing. The world is tested because a client stays chosen after its
// world is gone.
void SwitchVisibility(const GeneralGameClient& client, std::string_view text,
                      void (PlayerManager::*show)(), void (PlayerManager::*hide)()) {
  if (!client.GetWorld()) return;
  PlayerManager& players = client.GetWorld()->GetPlayerManager();
  const auto word = host::CmdParser(text).ParseString();
  if (word == "visible") (players.*show)();
  if (word == "hidden") (players.*hide)();
}

}  // namespace

void GeneralGameCommand::Init(GeneralGameClient& defaultClient) {
  defaultClient_ = &defaultClient;
  // Drops what an earlier Init installed, so a second call does not leave two listeners and two
  // registrations behind.
  installed_.Reset();
  installed_.Keep(Use<host::Events>().AddEventListener(host::kWorldLoaded, [](const Value&) {
    GeneralGameClient::GetSyncForceBlockList().clear();
  }));
  InstallCommand();
}

void GeneralGameCommand::InstallCommand() {
  const auto handler = [this](const host::CommandCall& call) -> Result<> {
    // The text is logged before it runs, with the password option masked, since a connect may
    // carry one.
    Use<RUZ>().INFO({call.name + ' ' + MaskPasswordOption(call.text)});
    Run(call.text);
    return {};
  };
  installed_.Keep(Use<host::CommandManager>().Register({.name = "ruz",
                                                        .quickRef = "/ruz subcmd [options] args...",
                                                        .desc = kHelp,
                                                        .handler = handler}));
}

// Finds the handler by exact name and gives it the text behind that name. Entries marked
// `needsClient` are skipped while `current_` is null, which is why their handlers use it without a
// test. Before the first connect "disconnect" therefore does nothing, while "filesync" works. An
// unknown or missing word is ignored without a message.
void GeneralGameCommand::Run(std::string_view text) {
  struct SubCommand {
    std::string_view name;
    void (GeneralGameCommand::*handle)(std::string_view);
    bool needsClient = false;
  };
  static constexpr SubCommand kSubCommands[] = {
      {"connect", &GeneralGameCommand::HandleConnectCommand},
      {"setSyncForceBlock", &GeneralGameCommand::HandleSetSyncForceBlockCommand},
      {"filesync", &GeneralGameCommand::HandleFileSyncCommond},
      {"blockly", &GeneralGameCommand::HandleBlocklyCommond},
      {"uieditor", &GeneralGameCommand::HandleUIEditorCommond},
      {"disconnect", &GeneralGameCommand::HandleDisconnectCommand, true},
      {"debug", &GeneralGameCommand::HandleDebugCommand, true},
      {"cmd", &GeneralGameCommand::HandleCmdCommand, true},
      {"offlineuser", &GeneralGameCommand::HandleOfflineUserCommand, true},
      {"user", &GeneralGameCommand::HandleUserCommand, true},
  };

  host::CmdParser parser(text);
  const auto word = parser.ParseString();
  for (const auto& [name, handle, needsClient] : kSubCommands) {
    if (word == name && (current_ || !needsClient)) return (this->*handle)(parser.Rest());
  }
}

void GeneralGameCommand::HandleConnectCommand(std::string_view text) {
  const Record options = ReadConnectOptions(text);
  const auto client = Use<RUZ>().GetClientClass<GeneralGameClient>(options["app"].TextOr());
  // Shares ownership, so that the raw pointer in `current_` stays valid even if the registry lets
  // go of this client. Choosing the same client twice adds nothing to the set.
  if (client) everChosen_.insert(client);
  // A name without a registered client falls back to the default one, so `current_` is not null
  // from here on.
  current_ = client ? client.get() : defaultClient_;
  current_->LoadWorld(options);
}

void GeneralGameCommand::HandleDisconnectCommand(std::string_view) { current_->OnWorldUnloaded(); }

void GeneralGameCommand::HandleSetSyncForceBlockCommand(std::string_view text) {
  host::CmdParser parser(text);
  const auto pos = host::ParsePos(parser);
  // A position that cannot be parsed or lies outside the world leaves the set as it was.
  if (!pos || !host::IsInWorld(*pos)) return;
  auto& forced = GeneralGameClient::GetSyncForceBlockList();
  // Only the word "on" adds the position. Any other word, or none at all, removes it, and removing
  // one that is not in the set does nothing.
  if (parser.ParseString() == "on") {
    forced.insert(host::GetSparseIndex(*pos));
  } else {
    forced.erase(host::GetSparseIndex(*pos));
  }
}

void GeneralGameCommand::HandleFileSyncCommond(std::string_view text) {
  const auto [options, rest] = ParseOptions(text);
  // In the development environment the `ip` option is ignored and the local machine is used; the
  // `port` option still counts.
  const std::string ip = Use<RUZ>().GetGlobals().IsDevEnv
                             ? "127.0.0.1"
                             : options["ip"].TextOr(DefaultMultiplayerHost());
  const auto& fileSync = Use<filesync::FileSync>();
  fileSync.SetIpPort(ip, options["port"].TextOr("9000"));

  const std::string word = host::CmdParser(rest).ParseString().value_or("");
  // No word asks for the list of files, "refresh" has a meaning of its own, and anything else is
  // taken as a file path. A file named just "refresh" cannot be asked for by that name.
  if (word.empty()) return fileSync.GetSyncFileList();
  if (word == "refresh") return fileSync.Refresh();
  fileSync.GetSyncFile(word);
}

void GeneralGameCommand::HandleBlocklyCommond(std::string_view) { blockly::ShowEditorPage(); }

void GeneralGameCommand::HandleUIEditorCommond(std::string_view) { ui::Page::ShowUIEditorPage(); }

void GeneralGameCommand::HandleDebugCommand(std::string_view text) {
  host::CmdParser parser(text);
  const std::string action = parser.ParseString().value_or("");
  // "debug" as the action toggles a log module here, so `/ruz debug debug net` toggles "net". All
  // other actions, the empty one included, go to the chosen client with the rest of the text.
  if (action != "debug") return current_->Debug(action, parser.Rest());
  Use<RUZ>().GetDebug().ToggleModule(parser.ParseString().value_or(""));
}

void GeneralGameCommand::HandleCmdCommand(std::string_view text) {
  const auto [options, command] = ParseOptions(text);
  if (!IsRelayable(command)) return;
  // Without `to` the audience is "all": the command runs here and is also sent over the network.
  // "self" runs it here only, and any other value sends it without running it here.
  const Value audience = options.Contains("to") ? options["to"] : "all";
  if (audience == "all" || audience == "self") Use<host::CommandManager>().RunCommand(command);
  if (audience != "self") current_->RunNetCommand(command, options);
}

void GeneralGameCommand::HandleOfflineUserCommand(std::string_view text) {
  SwitchVisibility(*current_, text, &PlayerManager::ShowOfflinePlayers,
                   &PlayerManager::HideOfflinePlayers);
}

void GeneralGameCommand::HandleUserCommand(std::string_view text) {
  SwitchVisibility(*current_, text, &PlayerManager::ShowAllPlayers, &PlayerManager::HideAllPlayers);
}

}  // namespace tovimar::ruz
