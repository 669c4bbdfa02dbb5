#pragma once

#include <vector>

#include "engine/gui/Container.h"

namespace tovimar::ruz::ui {

class Element;

/// Adds the texts and controls that a tree shows, in the order of its template. `native` is the
/// container that it is drawn on.
void AppendControlsOf(const Element& root, const gui::Container& native,
                      std::vector<gui::Control>& controls);

}  // namespace tovimar::ruz::ui
