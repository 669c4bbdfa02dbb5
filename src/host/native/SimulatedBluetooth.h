#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::host {

/// Stands in for the phone's Bluetooth LE class and the desktop's Bluetooth plug-in, for as long
/// as `owner` lasts: a device that a person or a test drives with `/ble simulate …`. It answers a
/// link to the address it advertised with a connected status, and a write of the battery request
/// with the battery answer it was given.
void RegisterSimulatedBluetooth(Lifetime& owner);

}  // namespace tovimar::host
