/*
 * Hands out the TOVIMAR_VERSION macro as a view, without copying.
 */
#include "host/online/ClientVersion.h"

namespace tovimar::host {

std::string_view ClientVersion() { return TOVIMAR_VERSION; }

}  // namespace tovimar::host
