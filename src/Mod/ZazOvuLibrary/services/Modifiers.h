#pragma once

#include "engine/core/Value.h"

// The script functions that place or colour. Given a node after their values, they replace that
// node's own setting; without one they push a node for everything that follows.

namespace tovimar::cad {

class ZazOvuEnvironment;

void Translate(ZazOvuEnvironment& environment, Args arguments);
void Rotate(ZazOvuEnvironment& environment, Args arguments);
void Scale(ZazOvuEnvironment& environment, Args arguments);
void Color(ZazOvuEnvironment& environment, Args arguments);

}  // namespace tovimar::cad
