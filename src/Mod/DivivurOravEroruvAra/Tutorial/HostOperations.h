#pragma once

#include "Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::tutorial {

/// Gives scripts the sandbox's operations that only pass something on to the host: the player, the
/// camera, the account, blocks and input.
void DescribeHostOperations(script::Class<TutorialSandbox>& sandbox);

}  // namespace tovimar::ruz::tutorial
