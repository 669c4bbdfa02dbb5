#pragma once

#include "Mod/ZazOvuLibrary/core/Node.h"

/// The attributes of the element Node.
namespace tovimar::cad::DomNode {

NodePtr Read(const Record& attributes);
/// Only those that differ from a new node's.
std::string WriteProperties(const Node& node);

}  // namespace tovimar::cad::DomNode
