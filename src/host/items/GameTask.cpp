/*
 * Keeps running tasks alive and passes them the scene's input. Run puts a task in TaskManager's
 * list, and SetFinished takes it out after giving back window, handles and input. For a frame
 * task, AddTask also sets a timer that calls FrameMove until SetFinished erases it.
 */
#include "host/items/GameTask.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/ui/PageManager.h"
#include "host/view/Manipulators.h"
#include "host/view/SceneContext.h"
#include "host/world/Game.h"

namespace tovimar::host {
namespace {

class TaskContext : public SceneContext {
 public:
  explicit TaskContext(std::weak_ptr<GameTask> task) : task_(std::move(task)) {}

  void HandleMouseEvent(gui::MouseEvent& event) override {
    const auto task = task_.lock();
    if (!task) return;
    if (Use<Manipulators>().HandleMouseEvent(event)) return event.Accept();
    task->HandleMouseEvent(event);
  }
  void KeyPressEvent(gui::KeyEvent& event) override {
    if (const auto task = task_.lock()) task->KeyPressEvent(event);
  }

 private:
  // Weak, because the task owns this context and a strong pointer would keep both alive for ever.
  std::weak_ptr<GameTask> task_;
};

}  // namespace

void GameTask::Run() {
  if (!IsRunning()) Use<TaskManager>().running_.push_back(shared_from_this());
}

void GameTask::SetFinished() {
  // Runs while the task is still listed and has its window and handles; a second SetFinished skips
  // it.
  if (IsRunning()) OnFinished();
  DeleteManipulators();
  CloseToolWindow();
  SceneContextManager& contexts = Use<SceneContextManager>();
  if (contexts.GetCurrentContext() == sceneContext_) contexts.ActivateDefaultContext();
  sceneContext_.reset();
  // The list may hold the last owner, so this pointer keeps the task valid to the end of the
  // method.
  const auto self = shared_from_this();
  DestroyLater(self);
  std::erase(Use<TaskManager>().running_, self);
  Use<TaskManager>().moving_.erase(this);
}

bool GameTask::IsRunning() const {
  return std::ranges::any_of(Use<TaskManager>().running_,
                             [this](const auto& task) { return task.get() == this; });
}

std::shared_ptr<Page> GameTask::CreateGetToolWindow(PageParams params) {
  if (toolWindow_ && toolWindow_->IsOpen()) return toolWindow_;
  toolWindow_ = Use<Game>().ShowWorldPage(std::move(params));
  return toolWindow_;
}

void GameTask::CloseToolWindow() {
  if (const auto window = std::exchange(toolWindow_, nullptr)) window->CloseWindow();
}

void GameTask::AddManipulator(std::shared_ptr<ManipContainer> container) {
  manipulators_.push_back(std::move(container));
}

void GameTask::DeleteManipulators() {
  // A container's "beforeDestroyed" may reach back into the task.
  auto gone = std::exchange(manipulators_, {});
  gone.clear();
}

void GameTask::LoadSceneContext() {
  if (!sceneContext_) sceneContext_ = std::make_shared<TaskContext>(weak_from_this());
  Use<SceneContextManager>().Activate(sceneContext_);
}

void TaskManager::AddTask(const std::shared_ptr<FrameTask>& task) {
  // The base's: a task may give Run a meaning of its own that adds it here.
  task->GameTask::Run();
  // An interval of 0 becomes 1 ms. FrameMove gets this fixed step, not a measured time.
  const Duration delta = std::max<Duration>(task->updataDelta, 1ms);
  moving_[task.get()] = Timer::Every(delta, [weak = std::weak_ptr(task), delta] {
    if (const auto alive = weak.lock()) alive->FrameMove(delta);
  });
}

// Newest first. Tasks that an OnFinished starts are finished too, as the loop runs until the list
// is empty.
void TaskManager::FinishAll() {
  while (!running_.empty()) running_.back()->SetFinished();
}

}  // namespace tovimar::host
