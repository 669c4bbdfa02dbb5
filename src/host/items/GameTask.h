#pragma once

#include <memory>
#include <vector>

#include "engine/gui/Events.h"

namespace tovimar::host {

class SceneContext;

/// Something that the person is in the middle of, and that may take over the scene's input
/// meanwhile. It must be held by a shared_ptr. Leaving the world finishes it.
class GameTask : public std::enable_shared_from_this<GameTask> {
 public:
  virtual ~GameTask() = default;

  /// From now until SetFinished the host keeps it alive.
  virtual void Run();
  /// Gives the scene's input back.
  void SetFinished();
  bool IsRunning() const;

  /// Makes a context current that hands the scene's events to this task.
  void LoadSceneContext();
  /// Null unless it is loaded.
  const std::shared_ptr<SceneContext>& GetSceneContext() const { return sceneContext_; }
  virtual void KeyPressEvent(gui::KeyEvent&) {}
  virtual void HandleMouseEvent(gui::MouseEvent&) {}

 private:
  std::shared_ptr<SceneContext> sceneContext_;
};

/// The running tasks: `Use<TaskManager>()`.
class TaskManager {
 public:
  void FinishAll();

 private:
  friend class GameTask;
  std::vector<std::shared_ptr<GameTask>> running_;
};

}  // namespace tovimar::host
