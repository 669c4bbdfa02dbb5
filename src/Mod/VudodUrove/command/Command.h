#pragma once

#include <string>
#include <vector>

#include "engine/core/Lifetime.h"

namespace tovimar::vudod {

/// The mod's slash commands, and those that wait for the next world: `Use<VudodUroveCommand>()`.
class VudodUroveCommand {
 public:
  /// Takes over `/loadworld` and adds the others. A second call does nothing.
  void Init();

  void PushAfterLoadWorldCommand(std::string command) {
    afterLoadWorldCommands_.push_back(std::move(command));
  }
  /// Runs them, the last first, until none is left.
  void ExecAfterLoadWorldCommands();

 private:
  std::vector<std::string> afterLoadWorldCommands_;
  bool inited_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
