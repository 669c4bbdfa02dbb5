#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/core/Value.h"
#include "engine/script/Table.h"

namespace tovimar::ruz {
class DebugChannel;
}

namespace tovimar::ruz::ui {

/// What a page finds behind its own globals: the standard library, the environment flags, the
/// channels of `RUZ` and the translation `L`. Worlds supply pages too, so each gets its own copy.
std::shared_ptr<script::Table> NewProcessGlobals();

/// Offers every page, also one opened with empty globals, the table that `make` gives under a
/// dotted path ("Mod.Lumiko.Page.Branch.Modal"), for as long as the subscription lives. The table
/// is made anew for each page.
Subscription ShareGlobal(std::string path, std::function<Value()> make);

/// A channel that scripts call, as in `Log("x", 1)` and `Log.Format("%d", 1)`.
Value ChannelForScript(DebugChannel& channel);

}  // namespace tovimar::ruz::ui
