#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::ruz::view {

/// Offers code blocks and page scripts the platform's user requests and the two views, under
/// their module paths: `require("Mod/DivivurOravEroruvAra/App/View/UserInfo").Show()`.
void RegisterScriptModules(Lifetime& owner);

}  // namespace tovimar::ruz::view
