/*
 * Shows the game-over page and suspends the running world's camera control while it is open. The
 * release hangs on the page's closing, so every way out, including the unloading of the world,
 * goes through it.
 */
#include "Mod/VuvuzuzuRer/components/GameProcess/GameOver/GameOver.h"

#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"
#include "Mod/VuvuzuzuRer/components/WorkActions.h"
#include "Mod/VuvuzuzuRer/main.h"
#include "Mod/VuvuzuzuRer/tasks/ExplorerTask.h"
#include "host/core/Events.h"
#include "host/core/ModManager.h"
#include "host/ui/PageManager.h"

namespace tovimar::explorer {
namespace {

/// Until the page closes, however it does.
void HoldWorld(host::Page& page) {
  // Without the mod or a current task there is nothing to hold, and the page still opens.
  const auto* mod = Use<host::ModManager>().Find<VuvuzuzuRer>();
  const auto task = mod ? mod->GetCurTask() : nullptr;
  if (!task) return;
  task->Run();
  task->EnableAutoCamera(false);
  page.WhileOpen().Keep(page.closed.Connect([task] {
    task->EnableAutoCamera(true);
    task->SetFinished();
  }));
}

}  // namespace

void GameOver::ShowPage(std::optional<int> mode) {
  // Remembered between calls: after `ShowPage(2)`, a plain `ShowPage()` shows mode 2 again.
  mode_ = mode.value_or(mode_);
  Toast::ClosePage();
  // A world may report the death again and again, which must not toggle the page away.
  const auto page = vudod::Utils::ShowWindow({.url = "(ep)GameProcess/GameOver/GameOver.html",
                                              .name = kPageName,
                                              .align = gui::Anchor::Fill,
                                              .allowDrag = false,
                                              .ifOpen = host::IfOpen::Replace});
  vudod::Utils::KeepInStore(page, "GameOver");
  HoldWorld(*page);
  page->WhileOpen().Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded,
                                                              [](const Value&) { ClosePage(); }));
  page->SetValue("mode", mode_);
  page->On("replay", Replay);
  page->On("go_back", Goback);
}

void GameOver::ClosePage() { host::ClosePage(kPageName); }

// Does not close the page itself; the listener for `kWorldUnloaded` does so once the world goes.
void GameOver::Replay() { Use<WorkActions>().PlayAgain(); }

void GameOver::Goback() {
  ClosePage();
  Use<MainPage>().ShowPage();
}

}  // namespace tovimar::explorer
