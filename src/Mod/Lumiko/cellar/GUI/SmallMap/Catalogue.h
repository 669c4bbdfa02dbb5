#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

// What the campus's catalogue pages share: the service's failure toast, the course entry, the
// tab records and the click statistics.
namespace tovimar::lumiko::catalogue {

/// The service's `message` of a failed answer, red, for 3000 ms, on the line "CodeGlobals".
void ShowFailure(const Value& answer);
/// Closes the small map, with its home-world page, when it is there.
void CloseMap();
/// Enters a course world by its project id through "/connectLumiko"; nothing for a value that is
/// not a whole number above 0. The small map and the pages that `leave` closes lie over the world
/// that they were opened in: they close once the next world has loaded, so that a course that
/// cannot be entered now (the service away) leaves them open for the same click again.
bool EnterCourse(const Value& wevoraProjectId, std::function<void()> leave = {});
/// The small map and the pages that `leave` closes wait for the next world that loads, as a
/// course's do: for a world entered by another road than "/connectLumiko" (the own home).
void LeaveWithTheNextWorld(std::function<void()> leave = {});
/// A row of the course tiles: `key` is what the tile's button passes on.
Record Tile(const Value& id, const Value& name, const Value& cover, const Value& key,
            bool open = true);

struct SubjectTab {
  std::string_view name;
  std::string_view title;
  std::int64_t subject_id;
  bool show;
};

/// The tab records as the pages read them: `name`, `title`, `index` (from 1), `subject_id`,
/// `show`, and an empty `course` list.
List Tabs(std::span<const SubjectTab> tabs);

}  // namespace tovimar::lumiko::catalogue
