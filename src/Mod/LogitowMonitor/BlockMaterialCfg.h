#pragma once

#include <optional>

namespace tovimar::logitow {

/// The 12-bit colour (0xRGB) of a toy block by the range its id falls in; white for an id in
/// none. Absent, with a log line, when no id is given.
std::optional<int> getModelColor(std::optional<int> boxid);

}  // namespace tovimar::logitow
