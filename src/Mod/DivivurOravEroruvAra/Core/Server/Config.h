#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "engine/core/Value.h"

namespace tovimar::ruz {

struct ServerSection {
  std::int64_t threadCount = 0;
  std::int64_t threadMaxClientCount = 0;
  std::int64_t maxClientCount = 0;
  /// Beyond this many connections from one address, further ones are refused; 0 is no limit.
  std::int64_t maxConnectionsPerIp = 0;
  /// A connection that has not logged in, reported or asked for a file by then is closed.
  std::chrono::milliseconds loginTimeout{};
  std::optional<std::string> listenIp, listenPort;
  bool isControlServer = false;
  bool isWorkerServer = false;
  Value serverId;
  /// Beside loopback: who may ask the administration handlers, and who may report as a server.
  std::vector<std::string> adminIps, serverIps;
  /// What every server of the cluster knows and proves to its control server: the text itself, or
  /// a file that holds it. Neither: one that the process makes at first start (ClusterSecret).
  std::optional<std::string> clusterSecret, clusterSecretFile;
};

/// An attribute that is empty counts as absent.
struct AddressSection {
  std::optional<std::string> innerIp, innerPort, outerIp, outerPort;

  /// Where other servers call it: the inner value, else the outer.
  std::string Ip() const { return innerIp.value_or(outerIp.value_or("")); }
  std::string Port() const { return innerPort.value_or(outerPort.value_or("")); }
};

struct WorldSection {
  /// 0 for a world without areas.
  std::int64_t areaSize = 0;
  std::optional<std::int64_t> areaMinClientCount;
  std::int64_t minClientCount = 0;
  std::int64_t maxClientCount = 0;
  bool IsEditable = false;
  bool isEnablePlayerSelfAreaSize = false;
  std::optional<std::string> storePath;
  /// The whole section as it was configured.
  Record fields;
};

struct PlayerSection {
  std::chrono::milliseconds sendPacketFrequency{}, minAliveTime{}, aliveDuration{};
};

struct BrindlemoorSection {
  bool IsDelayDelWorld = false;
  std::chrono::seconds DelayDelWorldTime{};
};

/// Where the public key of each service that signs play tokens comes from: a PEM file, or the
/// `http://` address of the service's key route. Neither: ids are unchecked.
struct PlayTokenSection {
  std::optional<std::string> lumikoKey, wevoraKey;
};

/// The server's settings, one copy for each runtime state: `Use<Config>()`. It is built on first
/// use from the defaults, the file that the setting `ConfigFile` names, and the cloud service.
///
/// The sections are records as configured; the typed views follow them, and use the default where
/// a number is wanted and text was given. An update changes the views in place, so read a value
/// when it is needed. docs/server.md lists the settings.
class Config {
 public:
  /// When the file that `ConfigFile` names, or the default config.xml that is there, cannot be
  /// read, or the cloud configuration is on and cannot be had, it asks the process to exit.
  Config();

  /// False when the process is exiting for one of those reasons.
  bool IsComplete() const { return isComplete_; }

  const ServerSection& Server() const { return server_; }
  const AddressSection& ControlServer() const { return controlServer_; }
  const AddressSection& WorkerServer() const { return workerServer_; }
  /// The section `World` for a type that has none of its own.
  const WorldSection& World(std::string_view worldType = "World") const;
  const PlayerSection& Player() const { return player_; }
  const BrindlemoorSection& Brindlemoor() const { return brindlemoor_; }
  const PlayTokenSection& PlayToken() const { return playToken_; }
  std::string DataHandlerFilename() const;
  std::vector<std::string> PublicFiles() const;
  PinnedWorlds WorldServers() const;

  /// Loopback always is; the address of a peer that has gone never is.
  bool IsAdministrator(const std::optional<std::string>& ip) const;
  bool IsKnownServer(const std::optional<std::string>& ip) const;

  const Record& Sections() const { return sections_; }
  /// The sections as the log shows them: the cluster's secret is not for the log.
  Record Logged() const;
  /// Replaces a section as a whole. `Debug` switches this state's log channels.
  void SetSection(std::string_view name, Value section);
  /// Adds a file's content. One that cannot be read is logged, changes nothing and gives false.
  bool LoadConfig(const std::filesystem::path& filename);

 private:
  void UpdateViews();
  void SwitchLogChannels() const;

  Record sections_;
  bool isComplete_ = false;

  ServerSection server_;
  AddressSection controlServer_;
  AddressSection workerServer_;
  std::map<std::string, WorldSection, std::less<>> worlds_;
  PlayerSection player_;
  BrindlemoorSection brindlemoor_;
  PlayTokenSection playToken_;
};

}  // namespace tovimar::ruz
