#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"

namespace tovimar::ruz::ui {

/// The framework's debug channels, each switched once to how it starts: `Use<Channels>()`.
struct Channels {
  DebugChannel& element = GetModuleDebug("ElementDebug").Enable();
  DebugChannel& layout = GetModuleDebug("LayoutDebug");
};

}  // namespace tovimar::ruz::ui
