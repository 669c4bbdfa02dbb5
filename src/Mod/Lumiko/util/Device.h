#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// What the phone tells of itself: one instance, `Device::newInstance()`. Every getter answers
/// nil off Android; on iOS the two descriptions come later, as messages.
class Device {
 public:
  static constexpr char kModulePath[] = "Mod/Lumiko/util/Device";
  static constexpr std::int64_t GET_MEMORY = 555;
  static constexpr std::int64_t GET_DEVICE = 777;
  using Handler = std::function<void(const Value& data)>;

  /// The state's one, `Use<Device>()`, attached to the bridge as it is made.
  static Device& newInstance();
  Device();

  Device& init();
  /// On Android the decoded answer; on iOS nil now, and `callback` later gets the JSON text.
  Value getMemory(Handler callback = {});
  void getDeviceMessage(Handler callback);

  Value getAppVersion() const { return Get("getAppVersion"); }
  Value getAndroidVersion() const { return Get("getAndroidVersion"); }
  Value getAndroidSDK() const { return Get("getSDK", "()I"); }
  Value getFubgerprint() const { return Get("getFubgerprint"); }
  Value getDevice(const Value& = {}) const { return Get("getDevice"); }
  Value getBoard() const { return Get("getBoard"); }
  Value getModel() const { return Get("getModel"); }
  Value getBrand() const { return Get("getBrand"); }
  Value getProduct() const { return Get("getProduct"); }
  Value getManufacturer() const { return Get("getManufacturer"); }
  Value getMachineID() const;

  void OnMessage(std::string_view message);

  /// Android's handlers by name; nothing in the client fills it.
  std::map<std::string, Handler, std::less<>> callbacks;

 private:
  Value Get(std::string_view method, std::string_view signature = "()Ljava/lang/String;") const;

  bool android_;
  bool ios_;
  std::map<std::int64_t, Handler> replies_;
};

}  // namespace tovimar::lumiko
