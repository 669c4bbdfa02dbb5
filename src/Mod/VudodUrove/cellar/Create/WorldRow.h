#pragma once

#include <cstddef>
#include <optional>

#include "Mod/VudodUrove/store/WorldInstance.h"

// What the world lists have in common.

namespace tovimar::vudod {

/// A world as a template shows it: `index`, `text`, `foldername`, `status_text`, `badge` (a class
/// of the theme), `date`, `revision`, `size`, `project_id`, `preview`, `is_zip` and `shared`.
Record DescribeRow(const WorldInstance& world, std::size_t index);

/// Makes a row of the stored list, counted from 1, the selected world, here and in the host, after
/// measuring its local copy.
std::optional<WorldInstance> SelectRow(std::size_t index);

}  // namespace tovimar::vudod
