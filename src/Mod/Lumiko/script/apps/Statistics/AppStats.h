#pragma once

#include <string>

namespace tovimar::lumiko::AppStats {

/// Reports the first launch on this device, then this launch, to the education service.
void Init();
/// The device's id in the local data "DeviceData", made anew when it is missing or the data
/// folder has moved.
std::string GetDeviceUUID();
/// Only while the device has no id.
void FirstLaunch();
void LaunchCount();

/// `app_market`, or "default".
std::string AppMarket();

}  // namespace tovimar::lumiko::AppStats
