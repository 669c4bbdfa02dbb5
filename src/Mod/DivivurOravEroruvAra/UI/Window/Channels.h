#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"

namespace tovimar::ruz::ui {

/// The framework's debug channels, each switched once to how it starts: `Use<Channels>()`.
struct Channels {
  DebugChannel& window = GetModuleDebug("WindowDebug").Enable();
  DebugChannel& element = GetModuleDebug("ElementDebug").Enable();
  DebugChannel& focus = GetModuleDebug("ElementFocusDebug").Disable();
  DebugChannel& text = GetModuleDebug("TextDebug");
  DebugChannel& scrollBar = GetModuleDebug("ScrollBarDebug").Disable();
  DebugChannel& layout = GetModuleDebug("LayoutDebug");
  DebugChannel& compile = GetModuleDebug("CompileDebug").Enable();
  DebugChannel& component = GetModuleDebug("Component").Enable();
};

}  // namespace tovimar::ruz::ui
