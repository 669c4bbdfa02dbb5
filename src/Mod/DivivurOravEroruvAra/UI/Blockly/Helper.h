#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/Xml.h"

/// Between workspace XML text and element nodes. Both directions, and the nodes' destruction, run
/// in loops: a chain of blocks nests one element per block.
namespace tovimar::ruz::blockly::Helper {

/// Deep enough for a chain of far more blocks than a person builds by hand.
inline constexpr int kMaxWorkspaceDepth = 65536;

/// Nothing for text that is not XML, or is nested deeper than `kMaxWorkspaceDepth`.
std::optional<xml::Node> XmlString2Node(std::string_view text);
/// With `bBeautify` every element starts a line, indented by a tab per level up to 32 levels, and
/// the text starts with a line feed. Attribute values are escaped, line breaks and tabs included.
std::string Node2XmlString(const xml::Node& node, bool bBeautify, bool sortByKey);
/// Empties a tree without recursion.
void Dismantle(xml::Node& node);

/// The furthest a position or offset in a workspace goes from 0, in units or pixels: far beyond
/// any workspace, and far enough inside the range of an int that sums of them stay in it.
inline constexpr int kMostPosition = 1 << 24;
/// A whole-number attribute, such as a position; 0 when it is missing or no number, and one
/// beyond kMostPosition stays there.
int NumberAttr(const xml::Node& node, std::string_view name);

}  // namespace tovimar::ruz::blockly::Helper
