#pragma once

#include "engine/runtime/State.h"

namespace tovimar::host::ZemBrowserLoaderPage {

/// Calls back once web pages can be shown. This host shows them in the system's browser, so there
/// is no plug-in to wait for.
inline void Check(Task ready) { Post(std::move(ready)); }

}  // namespace tovimar::host::ZemBrowserLoaderPage
