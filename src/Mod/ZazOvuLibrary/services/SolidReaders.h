#pragma once

#include "Mod/ZazOvuLibrary/core/Node.h"

// Each makes the node of one script function from its arguments, and places it nowhere.

namespace tovimar::cad {

NodePtr ReadCube(Args arguments);
NodePtr ReadSphere(Args arguments);
NodePtr ReadCylinder(Args arguments);
NodePtr ReadPolyhedron(Args arguments);

}  // namespace tovimar::cad
