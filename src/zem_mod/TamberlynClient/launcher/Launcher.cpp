/*
 * Runs the launcher's side of the link on its own thread and exposes it as plain calls. Each
 * public method hands a lambda to that thread, where the lobby, the network client and the game
 * connector live. Commands go through Connector(), which first takes up a newly connected game, so
 * callers need no separate step after a game arrives.
 */
#include "zem_mod/TamberlynClient/launcher/Launcher.h"

#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "script/gorseparts/statistics/Statistics.h"
#include "zem_mod/TamberlynClient/network/GameConnector.h"

namespace tovimar::tamberlyn {
namespace {

class LauncherLobby final : public Lobby {
 public:
  void HeartbeatCounterDecrease() override { --unanswered; }
  void ChangeStatus(LobbyState state) override {
    log::Info("tamberlyn", "lobby state: {}", Name(state));
    status = state;
  }
  // Names the domain for the game's statistics; without a running game the message handler uses
  // "unknown_game".
  std::optional<std::string> GetRunningGame() const override {
    if (status != LobbyState::GameRunning) return std::nullopt;
    return std::string(Launcher::kGameId);
  }

  int unanswered = 0;
  LobbyState status = LobbyState::LoggedIn;
};

/// The game connector, made ready with the game that connected last.
GameConnector& Connector() {
  GameConnector& connector = Use<GameConnector>();
  const auto& latest = Use<GameMessageHandler>().CurrentNid();
  // Runs only when the connection id has changed. After a game reports "completed" its id is still
  // the latest, so the lobby stays logged in instead of being set back to running.
  if (latest && connector.Nid() != latest) {
    connector.Init(Launcher::kGameId);
    if (Use<LauncherLobby>().status != LobbyState::GameRunning)
      Use<LauncherLobby>().ChangeStatus(LobbyState::GameRunning);
  }
  return connector;
}

Value Command(std::string_view name) { return Record{{"command", name}}; }

}  // namespace

Launcher::~Launcher() {
  thread_.Run([] {
    Use<LauncherNetworkClient>().Stop();
    net::Transport::Current().StopListening();
  });
}

Result<std::unique_ptr<Launcher>> Launcher::Start(Options options) {
  std::unique_ptr<Launcher> launcher(new Launcher());
  const auto port = launcher->thread_.Run([&]() -> Result<std::uint16_t> {
    // The lobby is set before the client starts, so the first message from a game already finds
    // it.
    Use<GameConfig>().lobby = &Use<LauncherLobby>();
    Use<gorseparts::statistics::Statistics>().Init("Log", false);
    LauncherNetworkClient& client = Use<LauncherNetworkClient>();
    // The client takes "0" for no socket, so a free port is the launcher's to open.
    if (options.port == 0) (void)net::Transport::Current().Listen("127.0.0.1", "0");
    client.Start("127.0.0.1", std::to_string(options.port));
    // The port is read back from the transport, since with option 0 the number is known only after
    // listening. No port here means that listening failed.
    const auto listening = net::Transport::Current().ListeningPort();
    if (!listening) return Fail("the launcher cannot listen on port {}", options.port);
    return *listening;
  });
  if (!port) return port.GetError();
  launcher->port_ = *port;
  return launcher;
}

bool Launcher::HasGame() {
  // Asks the message handler, not the lobby, so this stays true after a game has quit for as long
  // as its id is kept.
  return thread_.Run([] { return Use<GameMessageHandler>().CurrentNid().has_value(); });
}

void Launcher::Heartbeat() {
  thread_.Run([] {
    // Counted before sending, so the number also rises when no game has connected and SendMessage
    // drops the command.
    ++Use<LauncherLobby>().unanswered;
    Connector().SendMessage(Command("p2g_heartbeat"));
    return true;
  });
}

void Launcher::AskToQuit() {
  thread_.Run([] {
    Connector().SendMessage(Command("p2g_quitgame"));
    return true;
  });
}

void Launcher::BringGameToTop() {
  thread_.Run([] {
    Connector().SendMessage(Command("p2g_bring_window_to_top"));
    return true;
  });
}

void Launcher::ShowWindow(const std::string& text) {
  // Capturing the text by reference works because Run returns only after the lambda has finished.
  thread_.Run([&text] {
    Connector().SendMessage(Record{{"command", "p2g_show_window"}, {"text", text}});
    return true;
  });
}

int Launcher::UnansweredHeartbeats() {
  return thread_.Run([] { return Use<LauncherLobby>().unanswered; });
}

std::string Launcher::Status() {
  return thread_.Run([] {
    // Called for its effect: a game that connected since the last call moves the status to running
    // before it is read.
    Connector();
    return std::string(Name(Use<LauncherLobby>().status));
  });
}

}  // namespace tovimar::tamberlyn
