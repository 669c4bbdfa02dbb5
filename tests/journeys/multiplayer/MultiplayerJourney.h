#pragma once

#include <source_location>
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
    server_.emplace(ExampleConfig("config.xml", {{"9000", port_.Text()}}));
    if (!server_->WaitUntilLinked()) throw std::runtime_error(server_->Errors());
  }

  App& StartInWorld(const std::string& name) {
    App& app = StartSignedIn(platform_.AddUser(name));
    EnterWorld(CreateWorld("shared", 12706));
    Plays(app);
    return app;
  }

  /// From now on `app` runs frame by frame while another plays.
  void Plays(App& app) { players_.push_back(&app); }

  void Connect(App& app) const {
    app.Command(fmt::format("/ruz connect -isSyncBlock -serverPort={} 12706", port_.Text()));
  }

  App& Join(const std::string& name) {
    App& app = StartInWorld(name);
    Connect(app);
    PlayUntil(app, [] { return Players().GetMainPlayer() != nullptr; });
    return app;
  }

  /// Runs every application frame by frame until `done` holds in `app`.
  void PlayUntil(App& app, const std::function<bool()>& done,
                 std::source_location at = std::source_location::current()) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    do {
      if (std::chrono::steady_clock::now() > end)
        throw std::runtime_error(
            fmt::format("it never happened ({}:{})", at.file_name(), at.line()));
      for (App* player : players_) player->Advance(host::Game::kFrameTime);
      app.Activate();
    } while (!Runtime::Current().RunUntil(done, 10ms));
  }

  // These ask the active application.
  static ruz::PlayerManager& Players() {
    ruz::GeneralGameWorld* world = Use<ruz::AppGeneralGameClient>().GetWorld();
    if (!world) throw std::runtime_error("not in a shared world");
    return world->GetPlayerManager();
  }
  static bool Sees(std::string_view name) {
    const auto player = Players().GetPlayerByUserName(name);
    return player && player->IsOnline();
  }

  const ReservedPort port_;
  std::optional<ServerProcess> server_;

 private:
  std::vector<App*> players_;
};

}  // namespace tovimar::test
