#pragma once

#include "host/online/PlatformUrl.h"

namespace tovimar::common {

using host::PlatformUrl;

}  // namespace tovimar::common
