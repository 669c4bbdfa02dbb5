#pragma once

#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::host {

using Mods = std::vector<std::unique_ptr<ModBase>>;

/// Brings the host and its mods up and down in the main state: `Use<Host>()`.
class Host {
 public:
  /// Starts the mods and nothing else; a server has no more than this.
  void StartMods(Mods mods);
  /// Starts the host's commands, the mods and the desktop. MainLogin::NextStep then shows the first
  /// screen.
  void StartDesktop(Mods mods);
  /// Leaves the world and destroys the mods. Call it before the runtime ends.
  void Stop();

 private:
  Lifetime running_;
};

}  // namespace tovimar::host
