/*
 * Device and App are driven through the NativeBridge, whose prepared answers and recorded calls
 * stand in for a phone's shell. Desktop makes no calls, Android answers within the call, and iOS
 * answers later through messages delivered to a registered module. Each phone test picks its
 * platform first, since that restarts the runtime.
 */
#include "Mod/Lumiko/util/App.h"
#include "Mod/Lumiko/util/Device.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

class DeviceTest : public test::RuntimeTest {
 protected:
  // Restart() follows the change so that the instances fetched afterwards belong to a runtime on
  // the new platform.
  void OnPlatform(std::string platform) {
    environment_.platform = std::move(platform);
    Restart();
  }
  static NativeBridge& Bridge() { return Use<NativeBridge>(); }
};

TEST_F(DeviceTest, DesktopAsksNothingOfANativeShell) {
  Device& device = Device::newInstance();
  EXPECT_TRUE(device.getAndroidVersion().IsNil());
  EXPECT_TRUE(device.getMachineID().IsNil());
  EXPECT_TRUE(device.getMemory().IsNil());
  App::newInstance().closeApp();
  EXPECT_TRUE(Bridge().Calls().empty());
}

TEST_F(DeviceTest, AndroidAnswersAtOnce) {
  OnPlatform("android");
  // The answer is JSON text, and getMemory turns it into a record with named fields.
  Bridge().SetAnswer("plugin/Lumiko/Device", "getMemory",
                     R"({"total_memory": 4096, "available_memory": 1024})");
  Bridge().SetAnswer("plugin/Lumiko/Device", "getSDK", 33);
  Bridge().SetAnswer("plugin/Lumiko/Device", "getModel", "M1");
  Device& device = Device::newInstance();
  EXPECT_EQ(&device, &Device::newInstance());
  const Value memory = device.getMemory();
  EXPECT_EQ(memory["total_memory"], Value(4096));
  EXPECT_EQ(memory["available_memory"], Value(1024));
  EXPECT_EQ(device.getAndroidSDK(), Value(33));
  EXPECT_EQ(device.getModel(), Value("M1"));
  // No answer was prepared for the brand, so the result is nil.
  EXPECT_TRUE(device.getBrand().IsNil());
  device.getDeviceMessage([](const Value&) { FAIL(); });
  App::newInstance().closeApp();
  const auto& last = Bridge().Calls().back();
  EXPECT_EQ(last.className, "plugin/Lumiko/App");
  EXPECT_EQ(last.method, "closeApp");
  EXPECT_EQ(last.argument, Value("()V"));
  EXPECT_EQ(Bridge().Calls()[1].argument, Value("()I"));
}

TEST_F(DeviceTest, IosRepliesLaterAndWhole) {
  OnPlatform("ios");
  Device& device = Device::newInstance();
  Device::newInstance();
  const auto registrations = std::ranges::count_if(
      Bridge().Calls(), [](const auto& call) { return call.method == "registerLuaModule"; });
  EXPECT_EQ(registrations, 1);
  std::vector<std::string> replies;
  EXPECT_TRUE(device.getMemory([](const Value&) { FAIL(); }).IsNil());
  // The second request replaces the first callback, which would fail the test if it ran.
  EXPECT_TRUE(
      device.getMemory([&](const Value& data) { replies.push_back(data.TextOr()); }).IsNil());
  const std::string json = R"({"ram_memory_free_format":"1_GB"})";
  // The message is split at its first underscore, so the one inside 1_GB stays in the data. The
  // next two messages, one with another code and one without an underscore, reach no callback.
  EXPECT_TRUE(Bridge().Deliver("DeviceMessage", "555_" + json));
  EXPECT_TRUE(Bridge().Deliver("DeviceMessage", "777_{}"));
  EXPECT_TRUE(Bridge().Deliver("DeviceMessage", "nounderscore"));
  EXPECT_EQ(replies, std::vector<std::string>{json});

  App& app = App::newInstance();
  std::vector<std::string> lifecycle;
  // No handler is set yet; the message is accepted but not kept, so cycle() does not replay it.
  EXPECT_TRUE(Bridge().Deliver("App", "appDidEnterBackground_early"));
  app.cycle({{"appDidEnterBackground", [&](const std::string& d) { lifecycle.push_back(d); }}});
  Bridge().Deliver("App", "appDidEnterBackground_a_b");
  EXPECT_EQ(lifecycle, std::vector<std::string>{"a_b"});
}

}  // namespace
}  // namespace tovimar::lumiko
