/*
 * Shows how a sync is getting on and lets the user cancel or retry it. Init opens the pages,
 * Follow attaches the run, UpdateDataBar receives its reports, and Finish or Cancel ends it. Run,
 * timers and pending report belong to the open page, and ClosePage drops them together. Since a
 * run may end before it is attached, and a cancelled one needs time to stop, both endings wait on
 * the same timer.
 */
#include "Mod/VudodUrove/cellar/Sync/Progress/Progress.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/gui/Clipboard.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod {
namespace {

// A frame at 60 per second, rounded up.
constexpr auto kFrame = std::chrono::milliseconds(17);

// The run is closed from the finish page's button, not when the sync ends, so it is kept alive in
// that handler. The page opens even if no code could be made, since it also offers the address to
// copy.
void ShowFinishPage(const std::shared_ptr<SyncRun>& run, ProjectId projectId) {
  const auto show = [run, projectId, shareUrl = WevoraService::GetShareUrl(),
                     closeBox = ShowWaitBox()](const std::optional<std::string>& code) {
    closeBox();
    const auto page =
        Utils::ShowWindow({.url = url::WithQuery("(ws)Theme/Sync/Progress/Finish.html",
                                                 {{"wxacode", code.value_or("")}}),
                           .name = Progress::kFinishPageName,
                           .width = 550,
                           .height = 400,
                           .isTopLevel = true,
                           .ifOpen = host::IfOpen::Replace});
    page->SetValues({{"project_id", projectId}, {"share_url", shareUrl}});
    page->SetDefaultButton("done");
    page->On("copy", [shareUrl] {
      Use<gui::Clipboard>().SetText(shareUrl);
      NoticeSuccess(L("已复制"));
    });
    page->On("close_finish_page", [page, run] {
      page->CloseWindow();
      run->Close();
    });
  };
  WevoraServiceProject::GenerateMiniProgramCode(projectId, show);
}

// Compares afresh, because the interrupted sync may have changed either side. A world that exists
// on one side goes straight in the one possible direction, and otherwise the user chooses again.
void SyncAgain(const WorldInstance& world) {
  Use<Compare>().InitWhenFree(world.worldpath, [world](std::optional<WorldStatus> status) {
    if (!status)
      return SyncMain::ShowFailure(L("同步失败：线上的版本读不到，平台可能连接不上。请稍后再试。"));
    SelectedWorld::Set(world);
    if (status == WorldStatus::JustLocal) return SyncMain::SyncToDataSource();
    if (status == WorldStatus::JustRemote) return void(SyncMain::SyncToLocal());
    SyncMain::ShowStartSyncPage();
  });
}

}  // namespace

// Closing first clears what an earlier sync left behind, including its timers. ClosePage leaves
// the stop callback alone, so the new one replaces it here.
void Progress::Init(Callback<> onStopped) {
  ClosePage();
  onStopped_ = std::move(onStopped);
  Utils::ShowWindow({.url = "(ws)Theme/Sync/Progress/Progress.html",
                     .name = kPageName,
                     .align = gui::Anchor::Fill,
                     .allowDrag = false,
                     .zOrder = 2,
                     .isTopLevel = true});
  const auto bar = Utils::ShowWindow({.url = "(ws)Theme/Sync/Progress/Operate.html",
                                      .name = kOperatePageName,
                                      .width = 270,
                                      .height = 65,
                                      .y = -150,
                                      .allowDrag = false,
                                      .zOrder = 3});
  bar->On("cancel", [this] { Cancel(); });
  bar->On("retry", [this] { Retry(); });
  UpdateDataBar(0, 0, "");
}

void Progress::Follow(std::shared_ptr<SyncRun> run) {
  if (!run) return ClosePage();
  // If the page has been closed in the meantime, the run is not adopted, and later calls find
  // nothing to finish or cancel.
  if (host::FindPage(kPageName)) syncInstance_ = std::move(run);
}

void Progress::UpdateDataBar(std::size_t current, std::size_t total, const std::string& msg) {
  if (!host::FindPage(kPageName)) return;
  log::Debug("Progress", "Totals : {} , Current : {}, Status : {}", total, current, msg);
  // Keeps the latest report, overwriting one that has not been drawn. Of three reports within 17
  // milliseconds the first is drawn at once, the second is overwritten and the third appears when
  // the timer fires.
  dataBar_ = {
      .current = current, .total = total, .msg = msg.empty() ? L("同步中，请稍候...") : msg};
  // A sync reports each file twice, often many files a frame, and each change redraws the page.
  if (!frame_.IsActive()) ShowDataBar();
}

void Progress::ShowDataBar() {
  if (!dataBar_) return;
  // Takes the report out, so that the next tick finds nothing and the timer chain ends until a new
  // report comes in.
  const DataBar shown = *std::exchange(dataBar_, std::nullopt);
  if (const auto page = host::FindPage(kPageName)) {
    page->SetValues({{"current", shown.current}, {"total", shown.total}, {"msg", shown.msg}});
  }
  frame_ = Timer::After(kFrame, [this] { ShowDataBar(); });
}

void Progress::Finish(bool showFinishPage) {
  // A run that ends before Follow has been called is finished once it has.
  if (!syncInstance_) {
    // Tries again on the next timer turn for as long as the page is open. Closing the page stops
    // this timer and with it the waiting.
    if (host::FindPage(kPageName))
      stopping_ = Timer::After(0ms, [=, this] { Finish(showFinishPage); });
    return;
  }
  // After a cancel the ending belongs to the timer in Cancel, and no finish page should follow.
  if (broke_) return;

  UpdateDataBar(1, 1, L("处理完成"));
  // Copied before ClosePage resets the member, as the run is still needed to be closed.
  const std::shared_ptr<SyncRun> run = syncInstance_;
  ClosePage();
  const ProjectId projectId = SelectedWorld::Get().value_or(WorldInstance()).wvProjectId;
  showFinishPage&& WevoraService::IsSignedIn() && projectId != 0 ? ShowFinishPage(run, projectId)
                                                                 : run->Close();
}

void Progress::ClosePage() {
  host::ClosePage(kOperatePageName);
  host::ClosePage(kPageName);
  stopping_.Stop();
  frame_.Stop();
  dataBar_.reset();
  syncInstance_.reset();
  broke_ = false;
}

void Progress::Cancel(Callback<> then) {
  // The exchange sets the mark and tests it in one step, so a second click neither opens another
  // box nor starts another timer. The `then` of that second call is dropped.
  if (!syncInstance_ || std::exchange(broke_, true)) return;
  syncInstance_->SetBroke(true);
  const MessageId box =
      Use<MsgBox>().Show(L("正在等待上次同步完成，请稍候..."), {.width = 380, .height = 130});
  // The run is asked to stop but does so in its own time, so this looks every 100 milliseconds
  // whether it has ended.
  stopping_ = Timer::Every(100ms, [this, box, then = std::move(then)] {
    if (!syncInstance_->HasEnded()) return;
    Use<MsgBox>().Close(box);
    ClosePage();
    // Emptied as it is called, so that it runs once for a sync. It comes before `then`, which may
    // start a new sync with a callback of its own.
    std::exchange(onStopped_, {})();
    then();
  });
}

void Progress::Retry() {
  // The world is noted before the wait, as the selection may change until the old run has stopped.
  if (const auto world = SelectedWorld::Get()) Cancel([world] { SyncAgain(*world); });
}

}  // namespace tovimar::vudod
