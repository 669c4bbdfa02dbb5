/*
 * Opens the campus map and turns clicks on it into teleport popups. The map and its home-world sub
 * page both pass an area key to ChooseArea, which records the click and hands the area's name and
 * world id to ToWhere; the travelling itself happens there after confirmation. One table supplies
 * the cards, the destinations and the click rows, so the keys in it tie the page to the code.
 * StaticInit has to run before other pages can reach the map through filters.
 */
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"

#include <array>

#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntrence.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/FastEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Popup/ToWhere.h"
#include "Mod/Lumiko/cellar/GUI/Subject.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko {
namespace {

/// The classroom's video answers these while a lesson has its video window.
constexpr char kVideoOpen[] = "Mod.Lumiko.LiveLessonVideo.videoOpenFlag";
constexpr char kSwitchVideo[] = "Mod.Lumiko.LiveLessonVideo.SwitchVideo";

struct Area {
  std::string_view key;
  std::string_view name;
  std::int64_t id;
  /// The click table's entry of the area.
  std::int64_t click;
  /// The sign drawn on the area's card, as the HUD's buttons draw theirs.
  std::string_view sign;
};
// Keys are what the pages send back: "building" leads to world 14293 and click row 27. The sub
// page's buttons rely on "building" and "main" being here.
constexpr std::array<Area, 5> kAreas = {{{"system", "教学区", 15855, 24, "教"},
                                         {"topic", "专题区", 15857, 25, "专"},
                                         {"building", "家园区", 14293, 27, "家"},
                                         {"compete", "竞技区", 14312, 26, "竞"},
                                         {"main", "澜苔大厅-大门", 1, 28, "门"}}};

// The pointer refers into the constant table and stays valid; an unknown key gives null, which
// callers must check.
const Area* FindArea(std::string_view key) {
  const auto area = std::ranges::find(kAreas, key, &Area::key);
  return area == kAreas.end() ? nullptr : &*area;
}

}  // namespace

// Opens the popup without recording a click; ChooseArea adds that for clicks on the map's own
// pages.
void SmallMap::ShowToWhere(std::string_view key) {
  if (const Area* area = FindArea(key)) Use<ToWhere>().ShowPage(std::string(area->name), area->id);
}

void SmallMap::StaticInit(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  // The filters capture this object, so it must live at least as long as the owner that keeps
  // them.
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickSamllMap", [this] { ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.SmallMap.ClosePage", [this] { ClosePage(); }));
  // Takes any name and id, so other pages can offer destinations that are not in the area table.
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Popup.ToWhere.ShowPage", [](Args arguments) {
    Use<ToWhere>().ShowPage(arguments[0], arguments[1]);
  }));
}

void SmallMap::ShowPage() {
  host::Filters& filters = Use<host::Filters>();
  // Both filters are checked for before use, as they exist only when something has registered
  // them. The video is switched with 0 before the full-canvas map opens.
  if (LiveLessonBasic::IsInLiveLesson() && filters.HasFilter(kVideoOpen) &&
      host::ApplyFilters(kVideoOpen).IsTruthy() && filters.HasFilter(kSwitchVideo)) {
    host::ApplyFilters(kSwitchVideo, {0});
  }
  page.CloseWindow();
  page = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 20, "SmallMap"));
  const auto shown = page.GetPage();
  if (!shown) return;
  List areas;
  for (const Area& area : kAreas) {
    areas.emplace_back(Record{{"key", std::string(area.key)},
                              {"name", std::string(area.name)},
                              {"id", area.id},
                              {"sign", std::string(area.sign)}});
  }
  shown->SetValue("areaRows", std::move(areas));
  shown->On("choose_area", [this](Args arguments) { ChooseArea(arguments[0].TextOr()); });
  shown->On("home_world", [this] { ShowHomeWorldPage(); });
  shown->On("fast_entrance", [](Args arguments) { Use<FastEntrence>().ShowPage(arguments[0]); });
  shown->On("choose_grade", [] { Use<FastEntrence>().ShowPopupPage(1); });
  shown->On("subject_levels", [] { Use<SubjectPage>().ShowPage(); });
  shown->On("older_entrance", [] { Use<MainEntrencePage>().ShowPage(true); });
  shown->On("close", [this] { ClosePage(); });
}

void SmallMap::ClosePage() {
  page.CloseWindow();
  // The flag is read and cleared in one step, so the sub page is closed with the map, and only if
  // it was open.
  if (std::exchange(hasHomeWorldPage, false)) {
    home_world_page_ui.CloseWindow();
    home_world_page_ui = {};
  }
}

void SmallMap::ShowHomeWorldPage() {
  if (std::exchange(hasHomeWorldPage, false)) home_world_page_ui.CloseWindow();
  home_world_page_ui =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kHomeWorldPage, 21, "SmallMapHomeWorld"));
  // Set before the page is checked, so ClosePage still closes the window if it came without a
  // page.
  hasHomeWorldPage = true;
  const auto shown = home_world_page_ui.GetPage();
  if (!shown) return;
  shown->On("my_home", [this] { ChooseArea("building"); });
  shown->On("hall", [this] { ChooseArea("main"); });
  // Closes only the sub page; the map beneath stays open.
  shown->On("close", [this] {
    if (std::exchange(hasHomeWorldPage, false)) home_world_page_ui.CloseWindow();
  });
}

void SmallMap::ChooseArea(const std::string& key) {
  const Area* area = FindArea(key);
  if (!area) return;
  // Recorded after the lookup, so an unknown key counts nothing, and before the popup, so a click
  // counts even if the player then declines.
  ClickStatistics::TrackRow(area->click);
  ShowToWhere(key);
}

}  // namespace tovimar::lumiko
