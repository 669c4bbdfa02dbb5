#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Layout.h"

namespace tovimar::ruz::ui::flow {

/// Places the children of `layout` as blocks, inline boxes and right floats, and gives their
/// extent. Lines are as wide as the border box; margins never collapse.
gui::Size Update(const Layout& layout);

}  // namespace tovimar::ruz::ui::flow
