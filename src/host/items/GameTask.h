#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/gui/Events.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

class ManipContainer;
class Page;
struct PageParams;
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
  /// What the manipulators' handles do not take.
  virtual void HandleMouseEvent(gui::MouseEvent&) {}

  /// The task's own small window, shown once; it closes when the task finishes.
  std::shared_ptr<Page> CreateGetToolWindow(PageParams params);
  void CloseToolWindow();

  /// Shown, and given the mouse first, until they are deleted or the task finishes.
  void AddManipulator(std::shared_ptr<ManipContainer> container);
  void DeleteManipulators();
  const std::vector<std::shared_ptr<ManipContainer>>& GetManipulators() const {
    return manipulators_;
  }

 protected:
  /// At the start of SetFinished, also when leaving the world finishes the task.
  virtual void OnFinished() {}

 private:
  std::shared_ptr<SceneContext> sceneContext_;
  std::shared_ptr<Page> toolWindow_;
  std::vector<std::shared_ptr<ManipContainer>> manipulators_;
};

/// A task that the host moves on by itself every `updataDelta` while it runs.
class FrameTask : public GameTask {
 public:
  bool finished() const { return !IsRunning(); }
  virtual void FrameMove(Duration /*deltaTime*/) {}

  /// Other tasks should not take the scene's input meanwhile.
  bool is_exclusive = false;
  std::chrono::milliseconds updataDelta{100};
};

/// The running tasks: `Use<TaskManager>()`.
class TaskManager {
 public:
  /// Runs the task and moves it on until it finishes.
  void AddTask(const std::shared_ptr<FrameTask>& task);
  void FinishAll();

 private:
  friend class GameTask;
  std::vector<std::shared_ptr<GameTask>> running_;
  std::map<const GameTask*, Timer> moving_;
};

}  // namespace tovimar::host
