#pragma once

#include <string>

#include "engine/core/Value.h"

namespace tovimar::lumiko_common::Table {

/// A nested record for reading on the console, one line per key: "[key] => value", texts in
/// quotes; a nested record opens with its identity and "{", indented by the key's length and 8;
/// one met again prints as "*" and its identity. Gives what it printed.
std::string toString(const Value& value);

}  // namespace tovimar::lumiko_common::Table
