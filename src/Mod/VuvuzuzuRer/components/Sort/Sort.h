#pragma once

#include <cstddef>

#include "engine/gui/Geometry.h"

/// The popup in which the order of the main page's works is chosen.
namespace tovimar::explorer::Sort {

inline constexpr char kPageName[] = "Mod.VuvuzuzuRer.Sort";

/// `position` is the list's corner on the screen; by default it opens under the pointer.
void ShowPage(gui::Point position);
void ShowPage();
void ClosePage();
/// Counted from 1.
void SetSortIndex(std::size_t index);

}  // namespace tovimar::explorer::Sort
