#pragma once

#include "app/renderer/PageRenderer.h"
#include "engine/core/Lifetime.h"
#include "host/Host.h"

namespace tovimar::app {

/// The desktop application in the current state, from its first screen to its orderly end. It draws
/// on the state's Screen and knows no window.
class Application {
 public:
  explicit Application(host::Mods mods);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  const PageRenderer& GetRenderer() const { return renderer_; }

 private:
  PageRenderer renderer_;
  Lifetime lifetime_;
};

}  // namespace tovimar::app
