#pragma once

#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/runtime/Runtime.h"
#include "script/Gorse/Network/PlatformConnectorBase.h"

namespace tovimar::tamberlyn {

/// The game's side of the link to the launcher on this machine: connects to it, answers its
/// heartbeats, comes to the front and asks before it quits when told to, and forwards statistics.
class PlatformConnectorTamberlyn final : public gorse::PlatformConnectorBase {
 public:
  static constexpr char kRemoteIp[] = "127.0.0.1";
  static constexpr char kRemoteAddress[] = "script/tamberlyn/network/GameMessageHandler";

  PlatformConnectorTamberlyn();
  ~PlatformConnectorTamberlyn() override;

  void Init() override;
  /// Sends a record that has a `command`, raw, once Init has run and until Destroy.
  void SendMessage(const Value& msg) override;

  /// The launcher's connection id; empty until Init.
  const std::string& Nid() const { return nid_; }

 private:
  std::string remote_port_;
  std::string nid_;
};

/// The launcher's commands, which arrive at the game's public files 601 and 602.
namespace TamberlynMessageHandler {
inline constexpr char kFile[] = "zem_mod/TamberlynClient/TamberlynMessageHandler";
inline constexpr char kOtherFile[] = "script/Gorse/Network/TamberlynMessageHandler";
inline constexpr int kFileId = 602;
inline constexpr int kOtherFileId = 601;
inline constexpr char kQuitQuestion[] =
    "上层平台要求强制退出本游戏，是否退出？（任何未保存的进度可能会丢失）";

void Receive(const Message& message);
}  // namespace TamberlynMessageHandler

/// The package's entry, which holds the one launcher connector.
class TamberlynClient {
 public:
  /// Starts the link and makes the connector the one that the game's statistics use.
  void Init();
  PlatformConnectorTamberlyn& GetConnector();

 private:
  std::unique_ptr<PlatformConnectorTamberlyn> connector_;
};

}  // namespace tovimar::tamberlyn
