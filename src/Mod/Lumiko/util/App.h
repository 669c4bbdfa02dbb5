#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Closes the phone app and hears its lifecycle: one instance, `App::newInstance()`. On other
/// platforms its operations do nothing.
class App {
 public:
  static constexpr char kModulePath[] = "Mod/Lumiko/util/App";
  using Handler = std::function<void(const std::string& data)>;
  using Handlers = std::map<std::string, Handler, std::less<>>;

  /// The state's one, `Use<App>()`, attached to the bridge as it is made.
  static App& newInstance();
  App();

  App& init();
  void closeApp() const;
  /// Replaces every lifecycle handler ("appDidBecomeActive", "appDidEnterBackground").
  void cycle(Handlers handlers) { callbacks = std::move(handlers); }
  /// A message of the app: "name_data".
  void OnMessage(std::string_view message) const;

  Handlers callbacks;

 private:
  bool android_;
  bool ios_;
};

}  // namespace tovimar::lumiko
