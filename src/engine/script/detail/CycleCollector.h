#pragma once

#include <vector>

namespace tovimar::script {
class Collectable;
}

namespace tovimar::script::detail {

class Machine;

/// Collects the script heap together with the Collectable objects.
///
/// Whatever has more owners than the traced objects and the scripts account for is held by other
/// C++ code, and lives with all it leads to. The rest is mirrored in the script heap, and its
/// handles are loosened, so that the interpreter's own collector can tell what scripts still reach.
void CollectGarbage(Machine& machine);

/// Empties unreachable objects, which breaks the cycles among them.
void Dissolve(const std::vector<Collectable*>& objects);

}  // namespace tovimar::script::detail
