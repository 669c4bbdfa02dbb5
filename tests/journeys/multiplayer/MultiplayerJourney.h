/*
 * Gives the multiplayer tests their common steps: a server on a reserved port, a new signed-in
 * user in a world of the shared project, and the connection between them. Join chains the client's
 * steps and waits for the main player, so StartServer has to come before it.
 */
#pragma once

#include <stdexcept>

#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/accounts/OnlineJourney.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// Whole applications that meet on the real server program, each in its copy of project 12706.
class MultiplayerJourney : public OnlineJourney {
 protected:
  void StartServer() {
    // A second call replaces the earlier ServerProcess with one on the same port, so a test can
    // bring a dead server back.
    server_.emplace(ExampleConfig("config.xml", {{"9000", port_.Text()}}));
    if (!server_->WaitUntilLinked()) throw std::runtime_error(server_->Errors());
  }

  App& StartInWorld(const std::string& name) {
    App& app = StartSignedIn(platform_.AddUser(name));
    EnterWorld(CreateWorld("shared", 12706));
    Plays(app);
    return app;
  }

  void Connect(App& app) const {
    app.Command(fmt::format("/ruz connect -isSyncBlock -serverPort={} 12706", port_.Text()));
  }

  App& Join(const std::string& name) {
    App& app = StartInWorld(name);
    Connect(app);
    PlayUntil(app, [] { return Players().GetMainPlayer() != nullptr; });
    return app;
  }

  // These ask the active application.
  static ruz::PlayerManager& Players() {
    ruz::GeneralGameWorld* world = Use<ruz::AppGeneralGameClient>().GetWorld();
    if (!world) throw std::runtime_error("not in a shared world");
    return world->GetPlayerManager();
  }
  // False for an unknown name as well as for a known player who is offline; outside a shared world
  // Players throws instead.
  static bool Sees(std::string_view name) {
    const auto player = Players().GetPlayerByUserName(name);
    return player && player->IsOnline();
  }

  const ReservedPort port_;
  std::optional<ServerProcess> server_;
};

}  // namespace tovimar::test
