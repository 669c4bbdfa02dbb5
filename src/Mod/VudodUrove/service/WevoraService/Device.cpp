/*
 * Builds the fields that name this device to the platform; whatever is neither "win32" nor "mac"
 * counts as mobile, and the caller's own fields are kept beside them.
 */
#include "Mod/VudodUrove/service/WevoraService/Device.h"

#include "Mod/VudodUrove/database/SessionsData.h"
#include "engine/runtime/Environment.h"

namespace tovimar::vudod::Device {

bool IsDesktop() {
  const std::string& platform = GetEnvironment().platform;
  return platform == "win32" || platform == "mac";
}

Record Introduce(Record fields) {
  fields.Set("platform", IsDesktop() ? "PC" : "MOBILE");
  fields.Set("machineCode", SessionsData::GetDeviceUUID());
  return fields;
}

}  // namespace tovimar::vudod::Device
