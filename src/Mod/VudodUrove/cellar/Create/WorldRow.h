#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Mod/VudodUrove/store/WorldInstance.h"

namespace tovimar::host {
class Page;
}

// What the world lists have in common.

namespace tovimar::vudod {

/// A world as a template shows it: `index`, `text`, `foldername`, `status_text`, `badge` (a class
/// of the theme), `date`, `revision`, `size`, `project_id`, `preview`, `is_zip` and `shared`.
/// Without `compared` the status says that the online copy is unknown.
Record DescribeRow(const WorldInstance& world, std::size_t index, bool compared = true);
/// Local time as "%Y-%m-%d %H:%M"; "" without a time.
std::string FormatDatetime(std::optional<std::int64_t> seconds);

struct RowPage {
  List rows;
  std::size_t pageNumber = 1;
  std::size_t pageCount = 0;
};
using DescribeWorld = std::function<Record(const WorldInstance& world, std::size_t index)>;
/// That page of the stored list, counted from 1 (0 counts as 1).
RowPage PageOfRows(std::size_t pageNumber, std::size_t rowsPerPage, const DescribeWorld& describe);

// The search field "search_text" of a world list.
/// Narrows the stored list to the worlds whose texts or project ids hold what the field holds.
/// The list shows it once it is loaded again.
void SearchWorlds(const host::Page& page);
/// Enters the project whose id or link the field holds, or says what to type.
void EnterTypedProject(const host::Page& page);

/// Makes a row of the stored list, counted from 1, the selected world, here and in the host, after
/// measuring its local copy.
std::optional<WorldInstance> SelectRow(std::size_t index);
/// Where the stored list has that world now. Signing in may turn a world of the user's into a
/// shared one, so the other flag is tried second.
std::optional<std::size_t> FindRowAgain(const WorldInstance& world);
/// The row, in a list that has just been loaded, of the world that a page showed as `selected`
/// (a row that DescribeRow made); the first row when there is none or it has gone. A reload after
/// a sync or a restore thus keeps the world that the user acted on.
std::size_t KeptRow(const Value& selected);

}  // namespace tovimar::vudod
