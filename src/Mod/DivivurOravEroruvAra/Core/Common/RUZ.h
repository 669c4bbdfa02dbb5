#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Debug.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Globals.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

/// What the mod's UI, client and server have in common: `Use<RUZ>()`.
class RUZ {
  // These come first because the channels below are taken from them.
  const Globals globals_;
  Debug debug_;

 public:
  /// The server's entity ids wrap here; a client numbers its own entities from here upwards.
  static constexpr std::int64_t MaxEntityId = 1'000'000;
  static constexpr std::string_view WorkerThreadName = "WorkerThread";

  RUZ();

  const Globals& GetGlobals() const { return globals_; }
  Debug& GetDebug() { return debug_; }

  static std::string GetWorkerThreadName(std::int64_t no);

  /// A client class is its own only instance. A second one under a name replaces the first.
  void RegisterClientClass(std::string_view appName, std::shared_ptr<Object> clientClass);
  /// Null when the name is unknown or its class is no `T`.
  template <std::derived_from<Object> T = Object>
  std::shared_ptr<T> GetClientClass(std::string_view appName) const {
    const auto found = clientClasses_.find(appName);
    return found == clientClasses_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
  }

  /// Only `IsDevEnv=true` sets it; see Globals::IsDevEnv.
  const bool IsDevEnv;
  const bool IsTestEnv = globals_.Env == "release";
  const bool IsProdEnv = globals_.Env == "online";
  const bool IsServer = globals_.IsServer;

  DebugChannel& DEBUG = debug_.GetDebugDebug();
  DebugChannel& INFO = debug_.GetInfoDebug();
  DebugChannel& WARN = debug_.GetWarnDebug();
  DebugChannel& ERROR = debug_.GetErrorDebug();
  DebugChannel& FATAL = debug_.GetFatalDebug();
  DebugChannel& PlayerLoginLogoutDebug = debug_.GetModuleDebug("PlayerLoginLogoutDebug");
  DebugChannel& NetDebug = debug_.GetModuleDebug("NetDebug").Disable();
  DebugChannel& BlockSyncDebug = debug_.GetModuleDebug("BlockSyncDebug");
  DebugChannel& AreaSyncDebug = debug_.GetModuleDebug("AreaSyncDebug");

 private:
  StringMap<std::shared_ptr<Object>> clientClasses_;
};

/// The current state's channel of that name.
DebugChannel& GetModuleDebug(std::string_view name);

/// Lets peers address a file. Without an id it gets the next from 1001 on, counted per process.
void AddPublicFile(std::string_view filepath, std::optional<int> id = {});

/// Turns every run of slashes and backslashes into the platform's one separator.
std::string ToCanonicalFilePath(std::string_view filename);

}  // namespace tovimar::ruz
