/*
 * Takes the program into a world, ticks it and takes it out again. Start posts Load, which reads
 * the new world completely before Leave tears down the old one, then fills the shared managers,
 * starts the frame timer and announces the world. Whatever should last only as long as the visit
 * is kept in `stay_`, which Leave resets. Mods and listeners are called along the way and may call
 * back into this class, so the order of steps matters.
 */
#include "host/world/Game.h"

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/UndoManager.h"
#include "host/code/CodeBlocks.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/ModManager.h"
#include "host/core/Translation.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/items/GameTask.h"
#include "host/items/Inventory.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"
#include "host/world/StoredWorld.h"
#include "host/world/World.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldLoadingPage.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

bool IsTouchDevice() {
  const Environment& environment = GetEnvironment();
  return environment.IsPhone() || environment.Setting("touch").value_or("") == "true";
}

/// A mod may take the main-screen buttons and, on a touch screen, the on-screen controls: it
/// answers the filters with their operations.
void ShowMainButtons() {
  const Value buttons = ApplyFilters("MainUIButtons");
  // The call is made only if the answer holds a function, so nothing happens when no mod supplies
  // one.
  if (const Value& show = buttons["ShowPage"]; show.IsFunction()) show.Call();
  if (!IsTouchDevice()) return;
  const Value controls = ApplyFilters("TouchMiniKeyboard");
  if (const Value& show = controls["show"]; show.IsFunction()) show.Call({true});
}

}  // namespace

Game::Game() = default;
Game::~Game() = default;

void Game::Start(const fs::Path& path) {
  // Load is bound to `request_`, so resetting it drops a load that is still waiting; the last
  // Start wins.
  request_.Reset();
  ShowWorldLoadingPage(path.filename().string());
  Post(request_.Bind([this, path] { Load(path); }));
}

void Game::Exit() {
  CloseWorldLoadingPage();
  request_.Reset();
  Leave();
}

void Game::ReplaceWorld(std::shared_ptr<World> world) {
  if (!world_ || !world || world == world_) return;
  // The new world is already current while it takes over from the old one, which the local pointer
  // keeps alive until then.
  const std::shared_ptr<World> old = std::exchange(world_, world);
  world->ReplaceWorld(*old);
  DestroyLater(old);
}

std::shared_ptr<Page> Game::ShowWorldPage(PageParams params) {
  params.enableEscKey = true;
  auto page = ShowPage(std::move(params));
  // The listener is kept by the page's own open lifetime, so its plain reference is not used after
  // the page has closed.
  page->WhileOpen().Keep(Use<Events>().AddEventListener(
      kWorldUnloaded, [&page = *page](const Value&) { page.CloseWindow(); }));
  return page;
}

void Game::Load(const fs::Path& path) {
  // Closes the loading page on every way out, the failure below included.
  const ScopeExit loaded([] { CloseWorldLoadingPage(); });
  auto stored = StoredWorld::Open(path);
  // A failure to open and a failure to read both end up in `blocks`, so one branch reports either.
  Result<WorldBlocks> blocks = stored ? (*stored)->ReadBlocks() : stored.GetError();
  if (!blocks) {
    const std::string reason = L("无法打开世界 {}：{}", path.string(), blocks.Message());
    log::Warn("World", "{}", reason);
    ShowMessageBox({.text = reason});
    loadFailed.Emit(reason);
    return;
  }

  // The old world is left only now, when nothing below can refuse the new one; a failed read keeps
  // the person where they were.
  Leave();
  // Copied because `stored` is given away before the player is spawned.
  const WorldConfig config = (*stored)->config;
  world_ = std::make_shared<World>();
  Use<BlockEngine>().Reset(std::move(blocks->store), blocks->entities);
  Use<WorldCommon>().SetWorld(*std::move(stored));
  // The world is looked up at each change, so marks reach the new one after ReplaceWorld. The
  // copied pointer keeps it alive during the call.
  const auto mark = [this](BlockPos pos) { std::shared_ptr(world_)->MarkBlockForUpdate(pos); };
  stay_.Keep(Use<BlockEngine>().changing.Connect(mark));
  stay_.Keep(Use<BlockEngine>().changed.Connect(mark));
  Use<PlayerController>().Spawn(config.position, config.facing);
  const fs::Path models = fs::Path(Use<WorldCommon>().GetWorldDirectory()) / kBlockModelsFile;
  if (fs::IsFile(models)) {
    const auto saved = fs::ReadFile(models);
    // Block models that cannot be read are logged and do not stop the entry.
    if (saved) BlockModelFiles::LoadPlaced(*saved);
    if (!saved) log::Warn("World", "{}", saved.Message());
  }
  Use<BlockModelFiles>().modified = false;
  stay_.Keep(Use<WorldView>().Open());
  frames_ = Timer::Every(kFrameTime, [this] { FrameMove(); });
  Announce();
}

void Game::Announce() {
  // Whoever is told may leave the world again.
  const auto stay = stay_.Watch();
  Use<GameMode>().SetMode(GameMode::kEditor);
  if (!stay.expired()) Use<Events>().DispatchEvent(kWorldLoaded);
  if (!stay.expired()) ApplyFilters("OnWorldLoaded");
  if (!stay.expired()) ShowMainButtons();
  if (!stay.expired()) Use<ModManager>().Notify(&ModBase::OnWorldLoad);
  if (!stay.expired()) Use<CodeBlocks>().Start();
  if (!stay.expired()) ApplyFilters("OnWorldInitialRegionsLoaded", {true});
}

void Game::Leave() {
  // `world_` stays set while mods and listeners are told, so the flag keeps an Exit from one of
  // them from starting a second leave.
  if (!world_ || leaving_) return;
  const auto leaving = ScopedAssign(leaving_, true);
  frames_.Stop();
  Use<ModManager>().Notify(&ModBase::OnWillLeaveWorld);
  Use<CodeBlocks>().Stop();
  Use<TaskManager>().FinishAll();
  std::shared_ptr(world_)->OnExit();
  Use<Events>().DispatchEvent(kWorldUnloaded);

  // The block listeners must go before `world_` becomes null and the block engine is reset,
  // because they dereference `world_`.
  stay_.Reset();
  DestroyLater(std::exchange(world_, nullptr));
  Use<EntityManager>().Clear();
  Use<UndoManager>().Clear();
  Use<BlockEngine>().Reset();
  Use<WorldCommon>().SetWorld(nullptr);
  // Unlike OnWillLeaveWorld, this comes when the world and its managers are already cleared.
  Use<ModManager>().Notify(&ModBase::OnLeaveWorld);
}

void Game::FrameMove() {
  const double seconds = std::chrono::duration<double>(kFrameTime).count();
  Use<WorldView>().Steer(seconds);
  Use<PlayerController>().FrameMove();
  Use<EntityManager>().FrameMove(seconds);
  Use<Inventory>().UpdateHand();
  frameMoved.Emit();
  // Redrawing comes last so that it sees everything this frame has changed, the work of
  // `frameMoved` listeners included.
  Use<WorldView>().RedrawIfChanged();
}

}  // namespace tovimar::host
