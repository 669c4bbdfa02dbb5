#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

/// What the game-server system is told when it starts again.
struct GslStartConfig {
  std::string nid;
  std::string ws_id;
  std::string gsl_config_filename;
  std::string addr;
  bool debug = false;
  std::string log_level;
  std::string gm_uac;
  std::string locale;
};

/// The game server that runs inside the application for local combat: `Use<GameServer>()`. It
/// starts when its system script gets a "restart" message, and is ready some seconds later.
class GameServer {
 public:
  static constexpr Duration kStartTime = 3s;
  /// The address of the system script that takes "restart".
  static constexpr std::string_view kSystemScript = "script/apps/GameServer/GSL_system";

  /// The system script's mail, sent to it in the main state: a record with `type` and `config`.
  static void Activate(const Value& message);

  bool isReady = false;
  /// The gateway posts no statistics to the web.
  bool ignoreWebGSLStat = false;
  /// Every client message is logged.
  bool dump_client_msg = false;

  const std::optional<GslStartConfig>& StartConfig() const { return startConfig_; }
  /// The configuration file last loaded, and its root element's name.
  const std::optional<fs::Path>& ConfigFile() const { return configFile_; }
  /// The worlds that the configuration serves, by the paths of their NPC files.
  const std::vector<std::string>& NpcFiles() const { return npcFiles_; }
  int GridRestarts() const { return gridRestarts_; }
  int ServiceResets() const { return serviceResets_; }

  /// Replaces the server's configuration with a file's.
  Result<> LoadConfig(const fs::Path& path);
  /// Restarts the grid with the configuration in place.
  void RestartGrid();
  /// Resets the services and the grid.
  void OnAllServicesLoaded();

  /// The instance of a world that a login joins, or absent when the server is not ready.
  struct Instance {
    std::string worldPath;
    std::vector<std::string> users;
  };
  Instance* Join(const std::string& user, const std::string& worldPath, bool createJoin);
  void Leave(const std::string& user);
  const std::map<std::string, Instance>& Instances() const { return instances_; }

 private:
  void Restart(GslStartConfig config);

  std::optional<GslStartConfig> startConfig_;
  std::optional<fs::Path> configFile_;
  std::vector<std::string> npcFiles_;
  std::map<std::string, Instance> instances_;
  int gridRestarts_ = 0;
  int serviceResets_ = 0;
  Timer starting_;
};

/// A connection of the game to the game server: `System.GSL.client`. Made shared; a login makes it
/// the current one.
class GslClient : public std::enable_shared_from_this<GslClient> {
 public:
  struct LoginOptions {
    bool is_local_instance = false;
    bool create_join = false;
  };

  /// Whether the server took the login.
  bool LoginServer(const std::string& user, const std::string& password,
                   const std::string& worldPath, LoginOptions options);
  /// `silent`: the server is not told first.
  void LogoutServer(bool silent);
  void EnableReceive(bool enable) { receiving_ = enable; }

  bool IsLoggedIn() const { return user_.has_value(); }
  bool IsReceiving() const { return receiving_; }
  const std::string& WorldPath() const { return worldPath_; }

 private:
  std::optional<std::string> user_;
  std::string worldPath_;
  bool receiving_ = true;
};

/// The client that the game uses now: `System.GSL_client`.
struct CurrentGslClient {
  std::shared_ptr<GslClient> client;

  void EnableReceive(bool enable) {
    if (client) client->EnableReceive(enable);
  }
};

}  // namespace tovimar::host
