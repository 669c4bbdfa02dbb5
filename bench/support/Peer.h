#pragma once

#include <filesystem>
#include <type_traits>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/world/Game.h"

namespace tovimar::bench {

/// What would be a process: a host on a clock that moves only when told to. The program that uses
/// it links the host.
class Peer {
 public:
  Peer(const std::filesystem::path& folder, Environment::Table settings)
      : runtime_({.dataFolder = folder,
                  .assetFolder = DefaultAssetFolder(),
                  .settings = std::move(settings),
                  .virtualTime = std::chrono::system_clock::now()}) {}
  ~Peer() {
    Do([] { Use<host::Host>().Stop(); });
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  template <typename F>
  std::invoke_result_t<F> Do(F work) {
    const State::Scope scope(runtime_.Main());
    return work();
  }
  void RunFrames(int count) { runtime_.Advance(host::Game::kFrameTime * count); }

 private:
  Runtime runtime_;
};

}  // namespace tovimar::bench
