/*
 * Asks the phone app to close and passes its messages to handlers by name. Construction attaches
 * the object to the bridge; each later message is split, and its first part picks the handler in
 * the current map.
 */
#include "Mod/Lumiko/util/App.h"

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko {
namespace {

constexpr char kJavaClass[] = "plugin/Lumiko/App";
constexpr char kObjectiveCClass[] = "App";

}  // namespace

App::App()
    : android_(GetEnvironment().platform == "android"), ios_(GetEnvironment().platform == "ios") {
  init();
}

App& App::newInstance() { return Use<App>(); }

App& App::init() {
  log::Info("App", "App init");
  // The receiver keeps this object's address, so the object must stay in place while it is
  // registered.
  Use<NativeBridge>().Attach(kObjectiveCClass, kModulePath,
                             [this](std::string_view message) { OnMessage(message); });
  return *this;
}

void App::closeApp() const {
  NativeBridge& bridge = Use<NativeBridge>();
  if (android_) bridge.CallJavaStaticMethod(kJavaClass, "closeApp", "()V");
  if (ios_) bridge.CallObjectiveC(kObjectiveCClass, "closeApp", Record{});
}

void App::OnMessage(std::string_view message) const {
  const auto parts = SplitNativeMessage(message);
  // Text without an underscore is dropped, while "appDidBecomeActive_" runs that handler with
  // empty data.
  if (!parts) return;
  const auto found = callbacks.find(parts->first);
  if (found != callbacks.end() && found->second) found->second(parts->second);
}

}  // namespace tovimar::lumiko
