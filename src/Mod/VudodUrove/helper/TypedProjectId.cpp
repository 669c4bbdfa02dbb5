/*
 * Recognises a project id in typed text, trying a plain number first and the marked spellings
 * after it.
 */
#include "Mod/VudodUrove/helper/TypedProjectId.h"

#include "engine/core/Text.h"
#include "engine/data/Pattern.h"

namespace tovimar::vudod {

std::optional<ProjectId> GetProjectId(std::string_view typed) {
  constexpr ProjectId kLeastNonId = 99999;
  // A plain 99999 is refused here, but "p99999" still matches below.
  if (const auto number = text::ParseInteger(typed); number && *number < kLeastNonId) return number;
  // The first spelling must fill the whole text, while the second may stand anywhere in a link.
  for (const char* spelling : {"^p(%d+)$", "/pbl/project/(%d+)"}) {
    if (const auto match = Pattern(spelling).Find(typed))
      return text::ParseInteger(match->captures[0]);
  }
  return std::nullopt;
}

}  // namespace tovimar::vudod
