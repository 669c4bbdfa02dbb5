/*
 * Opens one of two full-canvas pages and turns the page's events into host commands. ShowPage
 * stores the target and the callback before the window opens; the "travel" event then leads to
 * Travel, which uses both.
 */
#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"

#include <fmt/format.h>

#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::lumiko {
namespace {

constexpr char kToWhere[] = "Mod.Lumiko.GUI.Popup.ToWhere.ShowPage";
/// How far the player is lifted: above a block of two that may hold it.
constexpr int kUnstickLift = 3;

}  // namespace

void Unstick() {
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (!player) return;
  const host::BlockPos at = player->GetBlockPos();
  // A player at height 10 is sent to height 13, with x and z unchanged.
  host::GameLogic::RunCommand(fmt::format("/goto {} {} {}", at.x, at.y + kUnstickLift, at.z));
}

void MainPopup::ShowPage(std::string_view pageName, const Value& name, const Value& id,
                         std::function<void()> travelled) {
  ClosePage();
  tpLocation_ = name.ToText();
  locationId_ = id.ToInteger();
  travelled_ = std::move(travelled);
  if (pageName == "TPpopup") {
    popui_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kTPpopupUrl, 31, "TPpopup"));
  } else if (pageName == "AntiJam") {
    popui_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kAntiJamUrl, 30, "AntiJam"));
  } else {
    // The target and the callback have been replaced by now, so an unknown page name still changes
    // what TP_Location and LocationId return.
    return;
  }
  const auto page = popui_->GetPage();
  if (!page) return;
  page->On("close", [this] { ClosePage(); });
  page->On("travel", [this] { Travel(); });
  page->On("unstick", [this] {
    ClosePage();
    Unstick();
  });
  page->SetValue("location", tpLocation_.value_or(""));
}

void MainPopup::ClosePage() {
  // The member is emptied before CloseWindow runs, so a nested ClosePage finds nothing open.
  if (popui_) std::exchange(popui_, std::nullopt)->CloseWindow();
}

void MainPopup::ShowToWhere(const std::string& title, std::int64_t worldId) {
  if (Use<host::Filters>().HasFilter(kToWhere)) {
    host::ApplyFilters(kToWhere, {title, worldId});
    return;
  }
  ShowPage("TPpopup", title, worldId);
}

void MainPopup::Travel() {
  const auto id = locationId_;
  ClosePage();
  if (!id) return;
  host::GameLogic::RunCommand(fmt::format("/loadworld {}", *id));
  // Emptied before the call, so one ShowPage runs its callback at most once, and the callback may
  // open a new pop-up with its own.
  if (const auto travelled = std::exchange(travelled_, {})) travelled();
}

}  // namespace tovimar::lumiko
