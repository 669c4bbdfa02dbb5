#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::script {

/// Script text indented by its blocks, four blanks a level, with blanks at line ends removed and
/// a final line break kept. Fails with the compiler's message for text that does not compile,
/// which is left as it is.
Result<std::string> FormatCode(std::string_view code);

}  // namespace tovimar::script
