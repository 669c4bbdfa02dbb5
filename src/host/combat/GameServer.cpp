/*
 * Simulates a local game server with its worlds and users, and the client connections that log in
 * to it. A restart message closes the server to logins, loads a configuration and opens it again
 * after a delay. A client's login then joins or creates the instance for a world path, and logout
 * takes the user out again. Instances live in one map that each grid restart empties.
 */
#include "host/combat/GameServer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/runtime/State.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kTag = "GameServer";

GslStartConfig ReadStartConfig(const Value& config) {
  return {.nid = config["nid"].TextOr(),
          .ws_id = config["ws_id"].TextOr(),
          .gsl_config_filename = config["gsl_config_filename"].TextOr(),
          .addr = config["addr"].TextOr(),
          .debug = config["debug"] == true,
          .log_level = config["log_level"].TextOr(),
          .gm_uac = config["gm_uac"].TextOr(),
          .locale = config["locale"].TextOr()};
}

}  // namespace

void GameServer::Activate(const Value& message) {
  // The message is captured by value, because the posted work may run after the caller's record is
  // gone.
  Post([message] {
    if (message["type"] != "restart") {
      return log::Warn(kTag, "unknown message {}", message["type"].TextOr());
    }
    Use<GameServer>().Restart(ReadStartConfig(message["config"]));
  });
}

void GameServer::Restart(GslStartConfig config) {
  // Cleared first, so that Join refuses everyone until the timer below has run.
  isReady = false;
  instances_.clear();
  // Copied out because the next line moves the configuration away.
  const std::string file = config.gsl_config_filename;
  startConfig_ = std::move(config);
  // A file that fails to load is only logged: the server still becomes ready, with the worlds of
  // the last configuration that loaded, if any.
  if (const auto loaded = LoadConfig(file); !loaded) log::Warn(kTag, "{}", loaded.Message());
  starting_ = Timer::After(kStartTime, [this] {
    RestartGrid();
    isReady = true;
    log::Info(kTag, "the game server is ready");
  });
}

Result<> GameServer::LoadConfig(const fs::Path& path) {
  // A relative name is a resource's, which a world may override in the data folder.
  const auto file =
      path.is_absolute() ? std::optional(path) : fs::FindResource(path.generic_string());
  if (!file) return Fail("can't find the game-server configuration {}", path.string());
  auto document = xml::ParseFile(*file);
  if (!document)
    return Fail("can't load the game-server configuration {}: {}", path.string(),
                document.Message());
  // Reached only after the file was found and parsed, so a failure above leaves the former
  // configuration whole.
  configFile_ = path;
  npcFiles_.clear();
  for (const xml::Node* world : xml::Select(*document, "//world")) {
    // A world without an NPC file is left out of the list.
    if (const auto npc = world->attr["npc_file"].ToText()) npcFiles_.push_back(*npc);
  }
  return {};
}

// Users are dropped along with their instances, but clients are not told and still count as logged
// in.
void GameServer::RestartGrid() {
  instances_.clear();
  ++gridRestarts_;
}

void GameServer::OnAllServicesLoaded() {
  ++serviceResets_;
  RestartGrid();
}

// Null when the server is not ready, or when the world has no instance and `createJoin` is false.
// The pointer holds until the grid restarts, as later joins do not move map entries.
GameServer::Instance* GameServer::Join(const std::string& user, const std::string& worldPath,
                                       bool createJoin) {
  if (!isReady) return nullptr;
  auto found = instances_.find(worldPath);
  if (found == instances_.end()) {
    if (!createJoin) return nullptr;
    found = instances_.emplace(worldPath, Instance{.worldPath = worldPath}).first;
  }
  auto& users = found->second.users;
  // Joining the same world twice lists the user once.
  if (std::ranges::find(users, user) == users.end()) users.push_back(user);
  return &found->second;
}

// Takes the user out of every world; an instance stays even when its last user has left.
void GameServer::Leave(const std::string& user) {
  for (auto& [path, instance] : instances_) std::erase(instance.users, user);
}

bool GslClient::LoginServer(const std::string& user, const std::string& /*password*/,
                            const std::string& worldPath, LoginOptions options) {
  GameServer& server = Use<GameServer>();
  // A local instance is the only kind that this server keeps.
  if (!options.is_local_instance || !server.Join(user, worldPath, options.create_join)) {
    return false;
  }
  user_ = user;
  worldPath_ = worldPath;
  receiving_ = true;
  // This needs a client that is already owned by a shared pointer.
  Use<CurrentGslClient>().client = shared_from_this();
  return true;
}

void GslClient::LogoutServer(bool silent) {
  // A second logout does nothing.
  if (!user_) return;
  if (!silent) log::Info(kTag, "{} leaves {}", *user_, worldPath_);
  // Done in either case; `silent` only leaves out the log line. The client also stays the current
  // one.
  Use<GameServer>().Leave(*user_);
  user_.reset();
}

}  // namespace tovimar::host
