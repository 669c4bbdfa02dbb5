#pragma once

#include "Mod/ZazOvuLibrary/core/Node.h"

// Each makes the node of one script function from its arguments, and places it nowhere.

namespace tovimar::cad {

NodePtr ReadCircle(Args arguments);
NodePtr ReadSquare(Args arguments);
NodePtr ReadPolygon(Args arguments);
NodePtr ReadRectangle(Args arguments);
NodePtr ReadRoundedRectangle(Args arguments);
NodePtr ReadEllipse(Args arguments);

// Given something that is no fitting path, these log it and make an empty node.
NodePtr ReadInnerToCAG(Args arguments);
NodePtr ReadExpandToCAG(Args arguments);
NodePtr ReadRectangularExtrude(Args arguments);

// These put a solid in the place of a shape node's area and give that node; null for anything else.
NodePtr ReadLinearExtrude(Args arguments);
NodePtr ReadRotateExtrude(Args arguments);

}  // namespace tovimar::cad
