#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Layout.h"

namespace tovimar::ruz::ui::flex {

/// Places the children of `layout` in lines along its main axis, lets them grow, and gives their
/// extent. Lines always wrap, and a grown child is not laid out again.
gui::Size Update(const Layout& layout);

}  // namespace tovimar::ruz::ui::flex
