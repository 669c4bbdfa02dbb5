/*
 * Receives the game's messages, keeps the id of the game that connected last, and sends commands
 * to it. A message passes from the public file through Peers::Stamp to HandleMessage, which
 * changes the lobby or forwards statistics. GameConnector copies the current id in Init, and
 * SendMessage sends nothing before that.
 */
#include "zem_mod/TamberlynClient/network/GameConnector.h"

#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "script/gorseparts/statistics/Statistics.h"

namespace tovimar::tamberlyn {
namespace {

Lobby* TheLobby() { return Use<GameConfig>().lobby; }

}  // namespace

std::string_view Name(LobbyState state) {
  return state == LobbyState::GameRunning ? "StateGameRunning" : "StateLoggedIn";
}

void LauncherNetworkClient::AddPublicFiles() { GameConnector::AddPublicFile(); }

void GameConnector::AddPublicFile() {
  Runtime::Current().RegisterFile(GameMessageHandler::kFile, [](const Message& message) {
    Use<GameMessageHandler>().HandleMessage(Use<gorse::Peers>().Stamp(message));
  });
  net::Transport::Current().AddPublicFile(GameMessageHandler::kFile, GameMessageHandler::kFileId);
}

void GameMessageHandler::HandleMessage(const Value& msg) {
  // A message without "nid" comes from a connection that has no name yet. A tid of "7" becomes
  // "gameclient_7", which replaces any earlier game as the current one.
  if (!msg["nid"].AsString()) {
    const std::string tid = msg["tid"].TextOr();
    if (tid.empty()) return;
    std::string name = "gameclient_" + tid;
    log::Debug("tamberlyn", "new game client connected: {}", name);
    Use<gorse::Peers>().Accept(tid, name);
    // There is no return here: the first message also goes on to the command branches below.
    current_nid_ = std::move(name);
  }

  const std::string command = msg["command"].TextOr();
  Lobby* lobby = TheLobby();
  if (command == "g2p_heartbeat_response") {
    if (lobby) lobby->HeartbeatCounterDecrease();
  } else if (command == "g2p_quitgame_response") {
    // The lobby keeps its state until the user's choice arrives as "g2p_quitgame_result".
    log::Debug("tamberlyn", "the game is asking its user whether to quit");
  } else if (command == "g2p_quitgame_result") {
    const std::string result = msg["result"].TextOr();
    if (!lobby) return;
    if (result == "completed") lobby->ChangeStatus(LobbyState::LoggedIn);
    if (result == "user_canceled") lobby->ChangeStatus(LobbyState::GameRunning);
  } else if (command == "g2p_game_started_up") {
    if (lobby) lobby->ChangeStatus(LobbyState::GameRunning);
  } else if (command == "g2p_game_exiting") {
    if (lobby) lobby->ChangeStatus(LobbyState::LoggedIn);
  } else if (command == "g2p_statistics_data") {
    log::Debug("tamberlyn", "{}", msg.ToString());
    const Value& data = msg["data"];
    if (!data.IsRecord()) return;
    // The running game's id becomes the statistics domain; with no lobby or no running game it is
    // "unknown_game".
    const std::optional<std::string> game = lobby ? lobby->GetRunningGame() : std::nullopt;
    Use<gorseparts::statistics::Statistics>().SendKeyValueWithinDomain(
        data["key"], data["value"], game.value_or("unknown_game"));
  }
}

void GameConnector::Init(std::string game_id) {
  log::Debug("gorsevale", "initing game connecter");
  game_id_ = std::move(game_id);
  // This is a copy, so a game that connects later is reached only after another Init.
  nid_ = Use<GameMessageHandler>().CurrentNid();
  const auto& games = Use<GameConfig>().Games;
  const auto game = games.find(game_id_);
  // An id that is not in Games gets the default receive file of GameConfig::Game.
  message_handler_ =
      game != games.end() ? game->second.message_handler : GameConfig::Game().message_handler;
  inited_ = true;
}

void GameConnector::SendMessage(const Value& msg) const {
  if (!inited_ || !nid_ || !msg["command"].AsString()) return;
  // The id is resolved to a peer at each send, so the connector stores no peer of its own.
  const Address to{.state = std::string(net::Transport::kPeerMainState),
                   .peer = Use<gorse::Peers>().Resolve(*nid_),
                   .file = message_handler_};
  (void)net::Transport::Current().Send(to, msg);
}

void GameConnector::Reset() {
  game_id_.clear();
  nid_.reset();
  inited_ = false;
  message_handler_.clear();
  // The handler's id is cleared too; otherwise the next Init would take up the same connection
  // again.
  Use<GameMessageHandler>().UpdateNID(std::nullopt);
}

}  // namespace tovimar::tamberlyn
