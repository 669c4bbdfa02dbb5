/*
 * Connects the game to the launcher's port and turns the launcher's commands into desktop actions
 * and replies. TamberlynClient::Init starts the connector and then publishes it as the platform
 * connector. Commands arrive in Receive, which compares the sender's connection id with the
 * connector's before it acts. Replies leave through the connector's SendMessage, which drops them
 * until Init has run.
 */
#include "zem_mod/TamberlynClient/TamberlynClient.h"

#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "engine/runtime/Environment.h"
#include "host/core/Translation.h"
#include "host/ui/Desktop.h"
#include "host/ui/MessageBox.h"
#include "script/Gorse/Network/NetworkClient.h"

namespace tovimar::tamberlyn {
namespace {

constexpr std::string_view kTag = "PlatformConnectorTamberlyn";

Value Command(std::string_view name) { return Record{{"command", name}}; }

void Answer(std::string_view name) {
  Use<TamberlynClient>().GetConnector().SendMessage(Command(name));
}

// Acknowledges the request at once, before the user has chosen; the outcome follows as a second
// message from the dialog's callback.
void QuitGame() {
  log::Info("TamberlynClient", "tamberlyn asked this game to quit");
  Answer("g2p_quitgame_response");
  Use<host::Desktop>().BringToFront();
  host::ShowMessageBox({.text = host::L(TamberlynMessageHandler::kQuitQuestion),
                        .buttons = host::MessageBoxButtons::YesNo,
                        .callback = [](host::DialogResult result) {
                          // A dialog closed with another result leaves the game running and sends
                          // no outcome.
                          if (result != host::DialogResult::Yes && result != host::DialogResult::No)
                            return;
                          const bool quit = result == host::DialogResult::Yes;
                          Record reply{{"command", "g2p_quitgame_result"},
                                       {"result", quit ? "completed" : "user_canceled"}};
                          // Yes sends "completed" and No sends "user_canceled". The reply goes out
                          // before ForceExit, since nothing after that call can be counted on to
                          // run.
                          Use<TamberlynClient>().GetConnector().SendMessage(reply);
                          if (quit) Use<host::Desktop>().ForceExit();
                        }});
}

}  // namespace

// The port is read once, as text, so a later change of the setting does not reach this connector.
PlatformConnectorTamberlyn::PlatformConnectorTamberlyn()
    : PlatformConnectorBase("PlatformConnectorTamberlyn"),
      remote_port_(GetEnvironment().Setting("launcher_port", "8098")) {}

PlatformConnectorTamberlyn::~PlatformConnectorTamberlyn() {
  // Clears the shared pointer only while it still points here, so a connector published later
  // stays in place.
  if (Use<gorse::PlatformConnection>().platformConnector == this)
    Use<gorse::PlatformConnection>().platformConnector = nullptr;
}

void PlatformConnectorTamberlyn::Init() {
  PlatformConnectorBase::Init();
  log::Info(kTag, "initializing tamberlyn connector");
  nid_ = Use<gorse::GameNetworkClient>().Connect(
      kRemoteIp, remote_port_, [](int) { log::Warn(kTag, "tamberlyn connection failed"); },
      kRemoteAddress);
  // Both paths lead to the same handler, so a command works alike whichever file it is addressed
  // to.
  Runtime::Current().RegisterFile(TamberlynMessageHandler::kFile, TamberlynMessageHandler::Receive);
  Runtime::Current().RegisterFile(TamberlynMessageHandler::kOtherFile,
                                  TamberlynMessageHandler::Receive);
  net::Transport& transport = net::Transport::Current();
  transport.AddPublicFile(TamberlynMessageHandler::kOtherFile,
                          TamberlynMessageHandler::kOtherFileId);
  transport.AddPublicFile(TamberlynMessageHandler::kFile, TamberlynMessageHandler::kFileId);
  // Has to precede the next call, because SendMessage drops everything while this is false.
  inited_ = true;
  // The launcher's HandleMessage has no branch for this command; its arrival alone makes the
  // launcher name the connection and learn that a game is there.
  SendMessage(Command("dummpy_message"));
}

void PlatformConnectorTamberlyn::SendMessage(const Value& msg) {
  if (!inited_ || !msg["command"].AsString()) return;
  Use<gorse::GameNetworkClient>().SendRaw(nid_, msg);
}

void TamberlynMessageHandler::Receive(const Message& message) {
  PlatformConnectorTamberlyn& connector = Use<TamberlynClient>().GetConnector();
  // The public files can be reached by any process that reaches this one: only the launcher's own
  // connection gives orders.
  const Value msg = Use<gorse::Peers>().Stamp(message);
  // The empty id is tested by itself, because a message without "nid" would otherwise match a
  // connector that has not connected yet.
  if (connector.Nid().empty() || msg["nid"].TextOr() != connector.Nid()) {
    log::Warn("TamberlynClient", "ignored a command from {}", message.peer);
    return;
  }
  const std::string command = msg["command"].TextOr();
  if (command == "p2g_heartbeat") return Answer("g2p_heartbeat_response");
  if (command == "p2g_quitgame") return QuitGame();
  // Any other command, such as "p2g_show_window", ends here without an answer.
  if (command == "p2g_bring_window_to_top") return Use<host::Desktop>().BringToFront();
}

void TamberlynClient::Init() {
  PlatformConnectorTamberlyn& connector = GetConnector();
  connector.Init();
  Use<gorse::PlatformConnection>().platformConnector = &connector;
}

// Creates the connector on first use and returns the same one afterwards; the reference lasts as
// long as this object.
PlatformConnectorTamberlyn& TamberlynClient::GetConnector() {
  if (!connector_) connector_ = std::make_unique<PlatformConnectorTamberlyn>();
  return *connector_;
}

}  // namespace tovimar::tamberlyn
