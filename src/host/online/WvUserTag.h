#pragma once

#include <string>

#include "engine/core/Value.h"

namespace tovimar::host::WvUserTag {

/// The badges that a platform profile has earned, as a markup fragment; empty for none.
std::string GetVask(const Record& profile);

}  // namespace tovimar::host::WvUserTag
