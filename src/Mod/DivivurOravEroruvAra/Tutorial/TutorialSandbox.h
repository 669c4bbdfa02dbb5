#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Tutorial/BlockStrategy.h"
#include "Mod/DivivurOravEroruvAra/Tutorial/TutorialContext.h"
#include "engine/core/Lifetime.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::ui {
class Vue;
}

namespace tovimar::ruz::tutorial {

/// What a tutorial world's code blocks lead the player with; docs/tutorials.md describes it for
/// them. There is one, made when a script first asks for it, and it lasts across worlds. An error
/// in a script's callback is shown to the person and goes no further.
class TutorialSandbox : public Object, public std::enable_shared_from_this<TutorialSandbox> {
 public:
  using TablePtr = std::shared_ptr<script::Table>;

  /// What a script sets up between one Reset and the next.
  struct Lesson {
    Value step = 0;
    std::map<double, Value> stepTasks;
    /// Each item with whether it has been loaded.
    TablePtr loadItems = script::Table::New();
    Value onAllLoaded;
    /// Each BlockStrategy with itself.
    TablePtr clickStrategy = script::Table::New();
    // The script's own; no rule is read from these two.
    TablePtr leftClickToDestroyBlockStrategy = script::Table::New();
    TablePtr rightClickToCreateBlockStrategy = script::Table::New();
    TablePtr keyHandlers = script::Table::New();
    std::vector<std::shared_ptr<ui::Vue>> pages;
    Value onWorldLoaded, onWorldUnloaded;
  };

  TutorialSandbox();

  /// Takes the host over for a new lesson; while it has it, only when forced.
  void Reset(bool force, bool activateContext);
  /// Gives back the jump options and the scene's controls. The lesson stays.
  void Restore();
  void ActiveTutorialContext() const;
  static void DeactiveTutorialContext();

  /// Enters the step if it is a number, and gives its task.
  Value EnterStep(const Value& step);
  void SetLoadItems(const List& items, Value callback);
  /// Whether all are loaded now.
  bool FinishLoadItem(const Value& item) const;

  std::shared_ptr<BlockStrategy> AddClickStrategy(const Value& description) const;
  bool IsCanClick(const Click& click) const;
  /// Whether a handler took it.
  bool OnKeyPressEvent(gui::KeyEvent& event) const;
  bool OnKeyPressEvent(const Value& event) const;

  std::shared_ptr<ui::Vue> ShowWindow(const Value& g, const Value& params, bool isNew);
  /// False outside a shared world.
  static bool SendNetData(Value data);

  Lesson lesson;
  std::shared_ptr<TutorialContext> context = std::make_shared<TutorialContext>(*this);
  /// The scene's context before the last Reset.
  Value lastContext;
  /// A client of the platform's core API, whose token the script never sees.
  Value wevoraApi;
  Value onNetData;
  const TablePtr shareData = script::Table::New();

 private:
  struct JumpOptions {
    bool canJump, canJumpInAir;
  };

  void OnWorldUnloaded();

  /// Present from Reset until Restore.
  std::optional<JumpOptions> saved_;
  Lifetime lifetime_;
};

/// Calls a script's function, which may replace itself meanwhile; anything else gives nil.
Value CallBack(Value callback, Args arguments = {});

/// A scene context in a script's hands.
struct ContextHandle : Object {
  explicit ContextHandle(std::shared_ptr<host::SceneContext> held) : context(std::move(held)) {}

  std::shared_ptr<host::SceneContext> context;
};

}  // namespace tovimar::ruz::tutorial
