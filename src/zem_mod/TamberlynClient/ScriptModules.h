#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::tamberlyn {

/// Lets code blocks, the game code of this application, load the libraries of the game network by
/// their paths while `owner` lasts: "script/Gorse/Network/NetworkClient",
/// "script/zemprotobuf/main", "script/tamberlyn/protozems/cs_hall_pb_helper" and
/// "script/gorseparts/statistics/Statistics".
void RegisterScriptModules(Lifetime& owner);

}  // namespace tovimar::tamberlyn
