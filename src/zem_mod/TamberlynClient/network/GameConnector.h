#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/runtime/Runtime.h"
#include "script/Gorse/Network/NetworkClient.h"

// The launcher's side of the link: it names the game's connection when its first message comes,
// sends the game its commands and turns the game's messages into changes of the lobby and into
// statistics.

namespace tovimar::tamberlyn {

enum class LobbyState { LoggedIn, GameRunning };

/// "StateLoggedIn" or "StateGameRunning", as the launcher names the states.
std::string_view Name(LobbyState state);

/// The launcher's lobby, as the link sees it; the launcher gives its own.
class Lobby {
 public:
  virtual ~Lobby() = default;
  /// One heartbeat has been answered.
  virtual void HeartbeatCounterDecrease() = 0;
  virtual void ChangeStatus(LobbyState state) = 0;
  virtual std::optional<std::string> GetRunningGame() const = 0;
};

/// Which of the game's receive files the launcher sends to, by game id.
struct GameConfig {
  struct Game {
    std::string message_handler = "zem_mod/TamberlynClient/TamberlynMessageHandler";
  };
  std::map<std::string, Game, std::less<>> Games;
  Lobby* lobby = nullptr;
};

/// The launcher's network client: it listens on 127.0.0.1:8098 and publishes the game message
/// handler as file 501.
class LauncherNetworkClient final : public gorse::NetworkClient {
 public:
  LauncherNetworkClient() : NetworkClient(gorse::Side::Launcher) {}

 protected:
  void AddPublicFiles() override;
};

/// The game messages, which arrive at file 501.
class GameMessageHandler {
 public:
  static constexpr char kFile[] = "script/tamberlyn/network/GameMessageHandler";
  static constexpr int kFileId = 501;

  void HandleMessage(const Value& msg);
  void UpdateNID(std::optional<std::string> new_nid) { current_nid_ = std::move(new_nid); }
  /// The game connection that connected last.
  const std::optional<std::string>& CurrentNid() const { return current_nid_; }

 private:
  std::optional<std::string> current_nid_;
};

/// The launcher's connection to the running game.
class GameConnector {
 public:
  /// Takes the game connection known now: call it after the game's first message.
  void Init(std::string game_id);
  static void AddPublicFile();
  /// Hands a record that has a `command` to the game, once, with no retries.
  void SendMessage(const Value& msg) const;
  void Reset();

  bool IsInited() const { return inited_; }
  const std::optional<std::string>& Nid() const { return nid_; }

 private:
  std::string game_id_;
  std::optional<std::string> nid_;
  bool inited_ = false;
  std::string message_handler_;
};

}  // namespace tovimar::tamberlyn
