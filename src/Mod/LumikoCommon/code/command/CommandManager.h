#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/CommandManager.h"

namespace tovimar::lumiko_common {

/// The companion's slash command `/say2 [@entityname] [-duration 10] [-2d] [text]`: the entity
/// (by default the one that issued it) says the text over its head, for a while and, with "-2d",
/// in front of everything; the text goes to the chat when no entity can say it.
class CommandManager {
 public:
  /// Registers the command whenever the host asks for commands ("register_command").
  void init();

  static host::SlashCommand Say2();

 private:
  Lifetime lifetime_;
  bool inited_ = false;
};

}  // namespace tovimar::lumiko_common
