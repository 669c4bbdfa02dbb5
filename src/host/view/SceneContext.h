#pragma once

#include <memory>

#include "engine/gui/Events.h"

namespace tovimar::host {

/// Decides what clicks and key presses do in the scene. Walking and turning the camera are not its
/// business, but it can switch them off.
class SceneContext {
 public:
  virtual ~SceneContext() = default;

  /// Gets every mouse event, except for the rest of a drag that has begun to turn the camera.
  virtual void HandleMouseEvent(gui::MouseEvent& event) = 0;
  virtual void KeyPressEvent(gui::KeyEvent& event) = 0;

  void EnableAutoCamera(bool enable) { autoCamera_ = enable; }
  bool IsAutoCameraEnabled() const { return autoCamera_; }

 private:
  bool autoCamera_ = true;
};

/// Knows the current context: `Use<SceneContextManager>()`. Each world starts with an EditContext.
class SceneContextManager {
 public:
  std::shared_ptr<SceneContext> GetCurrentContext();
  void Activate(std::shared_ptr<SceneContext> context) { current_ = std::move(context); }
  void ActivateDefaultContext() { current_.reset(); }

  /// Keeps all mouse events from the context and from the camera.
  bool mouseBlocked = false;

 private:
  std::shared_ptr<SceneContext> current_;
};

}  // namespace tovimar::host
