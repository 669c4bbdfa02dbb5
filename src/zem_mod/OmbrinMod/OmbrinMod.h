#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"
#include "zem_mod/OmbrinMod/Arena.h"

namespace tovimar::host {
class GslClient;
}

namespace tovimar::ombrin {

/// Local card combat in the current world: starts the host's game server inside the application,
/// logs the player in to it as the local user, and writes the arenas and their mobs as files into
/// the world's "mod/Ombrin/" folder, made from the package's templates. One per process:
/// `Use<OmbrinMod>()`; code blocks reach it as the module "OmbrinMod".
class OmbrinMod {
 public:
  static constexpr std::string_view kLocalUser = "localuser";
  static constexpr int kLoginRetries = 10;
  /// The combat world that the host's combat client looks for, whatever the real world's path.
  static constexpr std::string_view kCombatWorldName = "Ombrin";
  static constexpr std::string_view kCombatWorldPath = "temp/localuser/Ombrin/";
  static constexpr double kEnterCombatRange = 5;
  /// Card item ids, 0 for an empty slot.
  static const std::vector<std::int64_t> kDefaultDeck;

  OmbrinMod();
  OmbrinMod(const OmbrinMod&) = delete;
  OmbrinMod& operator=(const OmbrinMod&) = delete;
  ~OmbrinMod();

  std::string gsl_config_filename = "zem_mod/OmbrinMod/config/GSL.config.xml";
  std::string clientconfig_file = "zem_mod/OmbrinMod/config/OmbrinGameClient.config.xml";
  bool dump_client_msg = false;
  bool dump_server_msg = false;
  /// The arenas of the current world, by name.
  std::map<std::string, std::shared_ptr<Arena>> Arenas;
  /// The arena made last; addArenaMob adds to it.
  std::shared_ptr<Arena> curArena;
  /// The host user's id while the local user's is in use.
  std::optional<std::string> oldNid;
  bool isServerStarted = false;
  bool resourceLoaded = false;
  bool fakeAPIInited = false;
  /// Absent until a deck is set.
  std::optional<std::vector<std::int64_t>> myCards;

  /// Enters combat in the current world; the login follows once the server is ready.
  void Join();
  void Logout();
  void StartServer();
  /// Whether the host runs as the earlier game rather than as the creator application.
  static bool IsOmbrin();
  static bool IsServerReady();
  void OnWorldUnload();
  void CheckLoadModels();
  void InstallFakeOmbrinAPI();
  void setMyCards(std::optional<std::vector<std::int64_t>> cards);
  void PrepareFakeUserItems();

  void createArena(std::string name, double x, double y, double z);
  void addArenaMob(int index, std::string name, std::string assetFile);
  void removeArena(const std::string& name);
  void removeAllArenas();
  /// Clears the mark only for false.
  void SetArenaModified(bool bDirty = true) { arenaModified_ = bDirty; }
  bool IsArenaModified() const { return arenaModified_; }
  /// The mob template files of all arenas, each once, from the world's folder where possible.
  std::vector<std::string> GetEditableFiles() const;
  /// Writes the world files and reloads the game server's configuration.
  void PrepareConfigFiles();

  void SetCurrentHP(std::int64_t hp);
  std::int64_t GetCurrentHP() const;
  void SetUserValue(const std::string& name, Value value);
  Value GetUserValue(const std::string& name) const;

  /// Whether a series of login attempts is under way.
  bool IsJoining() const { return loginRetry_.IsActive(); }

 private:
  void AttemptLogin();
  bool TryLogin();
  void WriteArenasFile(const fs::Path& file);

  bool arenaModified_ = false;
  std::int64_t nextArenaId_ = 10001;
  int retries_ = 0;
  std::shared_ptr<host::GslClient> client_;
  Timer loginRetry_;
  Subscription worldUnload_;
  Lifetime lifetime_;
};

/// Offers the package to code blocks as the module "OmbrinMod".
Subscription RegisterScriptModule();

}  // namespace tovimar::ombrin
