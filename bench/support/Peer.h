#pragma once

#include <filesystem>
#include <type_traits>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "host/Host.h"
#include "host/world/Game.h"
#include "tests/support/TempFolder.h"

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

/// A host in a fresh folder that goes with it, on a clock that moves only when told to, whose state
/// is the current one for as long as it lives.
class ScratchHost {
 public:
  explicit ScratchHost(Environment::Table settings = {})
      : runtime_({.dataFolder = folder_.Path(),
                  .assetFolder = DefaultAssetFolder(),
                  .settings = std::move(settings),
                  .virtualTime = std::chrono::system_clock::now()}),
        scope_(runtime_.Main()) {}

  Runtime& runtime() { return runtime_; }

 private:
  test::TempFolder folder_;
  Runtime runtime_;
  State::Scope scope_;
};

}  // namespace tovimar::bench
