#pragma once

#include "engine/core/Result.h"

namespace tovimar::ruz {

/// Turns the process into a multiplayer server, from its main state: `Use<RorudodIradUvudod>()`.
/// After Start everything is driven by messages and timers, until the runtime ends.
class RorudodIradUvudod {
 public:
  /// A second call does nothing. A server that cannot start asks the process to exit.
  void Start();
  /// Ticks the calling state's worlds now, as their timer does every minute.
  static void Tick();

 private:
  static void LoadNetworkSettings();
  static Result<> Listen();

  bool isStart_ = false;
};

}  // namespace tovimar::ruz
