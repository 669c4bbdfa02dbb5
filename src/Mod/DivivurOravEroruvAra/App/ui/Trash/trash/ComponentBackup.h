#pragma once

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Node.h"

/// Two older parsers, without slots, refs or the merging of styles and classes. Either takes effect
/// when it is made the Registry's `parser`.
namespace tovimar::ruz::early::ComponentBackup {

/// Expands every `v-for`, then applies every `v-if`, then evaluates the attributes, and only then
/// makes the elements, all anew.
void ParseXmlNode(Component& component, const NodePtr& node, Pieces& out);

/// One walk, which reuses the elements outside loops.
void ParseXmlNodeRecursive(Component& component, const NodePtr& node, Pieces& out);

}  // namespace tovimar::ruz::early::ComponentBackup
