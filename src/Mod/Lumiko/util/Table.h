#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

/// A record printed as an indented tree, for diagnosis. A record that comes up a second time (the
/// same shared record) is written as "*" and its identity in place of its entries.
namespace tovimar::lumiko::util::Table {

std::vector<std::string> Lines(const Value& value);
/// Writes Lines to the log.
void toString(const Value& value);

}  // namespace tovimar::lumiko::util::Table
