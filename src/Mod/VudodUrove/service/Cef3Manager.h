#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// Knows when the host can show web pages on Windows: `Use<Cef3Manager>()`. A page that needs
/// that asks IsLoaded, and otherwise waits for the signal.
class Cef3Manager {
 public:
  void Init();
  bool IsLoaded() const { return loaded_; }

  /// Once, just before IsLoaded turns true.
  Signal<> finishLoadCef3;

 private:
  bool loaded_ = false;
  Timer delay_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
