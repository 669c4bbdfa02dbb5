#pragma once

#include <vector>

#include "Mod/ZazOvuLibrary/core/Scene.h"

namespace tovimar::cad {

/// Folds the booleans of a scene and gives one mesh for each drawable that is left, in the order
/// of the tree.
///
/// A drawable is an operand of the nearest node, its own or one above, that has an action. Such a
/// node combines its operands from the first to the last, and the result is an operand in its turn.
/// Operands are used up, so a scene can be compiled only once.
std::vector<common::Mesh> GetRenderList(Scene& scene);

}  // namespace tovimar::cad
