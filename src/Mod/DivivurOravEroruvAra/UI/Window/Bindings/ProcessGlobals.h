#pragma once

#include <memory>

#include "engine/script/Table.h"

namespace tovimar::ruz {
class DebugChannel;
}

namespace tovimar::ruz::ui {

/// What a page finds behind its own globals: the standard library, the environment flags, the
/// channels of `RUZ` and the translation `L`. Worlds supply pages too, so each gets its own copy.
std::shared_ptr<script::Table> NewProcessGlobals();

/// A channel that scripts call, as in `Log("x", 1)` and `Log.Format("%d", 1)`.
Value ChannelForScript(DebugChannel& channel);

}  // namespace tovimar::ruz::ui
