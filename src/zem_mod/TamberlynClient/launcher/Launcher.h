#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/runtime/RuntimeThread.h"

namespace tovimar::tamberlyn {

/// A launcher process: the launcher's side of the link, a lobby that counts heartbeats and
/// follows the game's state, and a statistics front that logs what the game reports. It runs on a
/// runtime and a thread of its own; its methods may be called from any other thread and wait for
/// the launcher's.
class Launcher {
 public:
  static constexpr char kGameId[] = "tovimar";

  struct Options {
    /// 8098, the port that the game calls; 0 takes a free one.
    std::uint16_t port = 8098;
  };

  static Result<std::unique_ptr<Launcher>> Start(Options options);
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;
  ~Launcher();

  std::uint16_t Port() const { return port_; }

  /// Whether a game has connected; the connector then sends to it.
  bool HasGame();
  /// Sends "p2g_heartbeat"; the lobby counts it until the answer comes.
  void Heartbeat();
  void AskToQuit();
  void BringGameToTop();
  void ShowWindow(const std::string& text);

  int UnansweredHeartbeats();
  /// "StateGameRunning" once a game has connected, "StateLoggedIn" after it quit.
  std::string Status();

 private:
  Launcher() = default;

  RuntimeThread thread_{{.dataFolder = std::filesystem::temp_directory_path()}};
  std::uint16_t port_ = 0;
};

}  // namespace tovimar::tamberlyn
