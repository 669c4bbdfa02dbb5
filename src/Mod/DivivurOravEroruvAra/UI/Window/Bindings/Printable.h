#pragma once

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

/// A script's value as the pretty printer takes it. Unlike in a copy, tables keep their identity,
/// so one that holds itself is printed once.
Value Printable(const Value& value);

}  // namespace tovimar::ruz::ui
