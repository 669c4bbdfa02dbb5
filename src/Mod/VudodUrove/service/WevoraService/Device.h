#pragma once

#include "engine/core/Value.h"

/// How this machine introduces itself to the platform.
namespace tovimar::vudod::Device {

/// Windows or macOS.
bool IsDesktop();
/// `fields` with `platform` ("PC" or "MOBILE") and `machineCode`.
Record Introduce(Record fields = {});

}  // namespace tovimar::vudod::Device
