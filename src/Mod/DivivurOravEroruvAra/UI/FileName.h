#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovimar::ruz::ui {

/// Why a typed name cannot name a file of one folder: empty, with "/" or "\", "." or "..".
/// Nothing when it can.
std::optional<std::string> RefuseFileName(std::string_view name);

}  // namespace tovimar::ruz::ui
