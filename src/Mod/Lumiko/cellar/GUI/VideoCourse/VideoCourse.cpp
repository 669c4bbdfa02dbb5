/*
 * Lists seven recorded lessons and a live class in one window and opens the chosen one outside it.
 * The constructor builds the lessons once in id order, and the other methods index or walk that
 * same list. Each showing recomputes the locks from the stored user before the rows are filled, so
 * the page draws current locks. The page's `jump` event comes back with a lesson id, which is
 * counted, checked against the lock and then opened.
 */
#include "Mod/Lumiko/cellar/GUI/VideoCourse/VideoCourse.h"

#include <array>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/Environment.h"
#include "host/core/CommandManager.h"
#include "host/core/Translation.h"
#include "host/ui/Browser.h"

namespace tovimar::lumiko {
namespace {

constexpr char kLessons[] = "/uploads/lessons/NewLessons/brindle/";
constexpr char kBrowserPage[] = "Mod/Lumiko/cellar/GUI/VideoCourse/VideoCourseBrowser.html";

// Indexed by lesson id minus one, so the order here must follow the ids and the last entry belongs
// to `kLiveClass`.
constexpr std::array<std::string_view, 8> kNames = {
    "第1课-搭建基础", "第2课-快速搭建", "第3课-模型的应用", "第4课-机关与命令",
    "第5课-电影方块", "第6课-代码方块", "第7课-骨骼动画",   "进阶直播课"};

}  // namespace

std::string VideoCourse::VideoHost() {
  return GetEnvironment().Setting("lumiko_video_host", config::AssetServer());
}
std::string VideoCourse::EnterURL() {
  return GetEnvironment().Setting("lumiko_activity_url",
                                  config::AssetServer() + "/activity?slug=advanced-live-class");
}
std::string VideoCourse::PlayerHost() {
  return GetEnvironment().Setting("lumiko_player_host", config::AssetServer());
}

// The addresses are composed here and kept, so a later change of the video host or activity
// setting does not reach lessons already built; the player host, by contrast, is read at each
// click.
VideoCourse::VideoCourse() {
  for (int id = 1; id <= kLiveClass; ++id) {
    Lesson lesson{.id = id, .name = std::string(kNames[id - 1])};
    if (id == kLiveClass) {
      lesson.background =
          atlas::GetIconUrl("homesteadConstruction", "homesteadConstruction_live.png");
      lesson.url = EnterURL();
    } else {
      lesson.background = fmt::format("{}{}{}.png", VideoHost(), kLessons, id);
      lesson.url = fmt::format("{}{}{}.mp4", VideoHost(), kLessons, id);
    }
    List.push_back(std::move(lesson));
  }
}

void VideoCourse::ShowPage(const Value& callbackTable) {
  // `QuickWindow` opens a second window beside an open one, so the earlier list has to go first.
  page.CloseWindow();
  GetList();
  if (callbackTable.IsRecord()) {
    callbacks = callbackTable;
    CloseCall = callbackTable["onClose"];
  }
  ShowRecord record = ShowRecord::FullCanvas(kPage, 30, "VideoCourse");
  page = AdaptWindow::QuickWindow(record);
  const auto shown = page.GetPage();
  if (!shown) return;
  shown->On("jump", [this](Args arguments) {
    ClickJumpTo(static_cast<int>(arguments[0].ToInteger().value_or(0)));
  });
  // The window closes before the callback runs, so whatever the callback opens does not share the
  // screen with this list.
  shown->On("close", [this] {
    page.CloseWindow();
    if (CloseCall.IsFunction()) CloseCall.Call();
  });
  Fill(*shown);
}

// Today counts as a study day: with `study_days` 2, `days` is 3, so lessons 1 to 3 are open and 4
// to 7 locked. A missing count gives day 1, and from day 7 on nothing is locked.
void VideoCourse::GetList() {
  const Value user = Use<Store>().Get(keys::kUserInfo);
  const std::int64_t days = user["study_days"].ToInteger().value_or(0) + 1;
  // Each showing follows the user signed in now: another who signed in on this device since may
  // have studied fewer days.
  for (Lesson& lesson : List) {
    if (lesson.id == kLiveClass) continue;
    lesson.lock = days <= 6 && lesson.id > days;
  }
}

void VideoCourse::ClickJumpTo(int id) {
  // A `jump` argument that is no integer arrives as 0 and ends here, before it could index the
  // list.
  if (id < 1 || id > kLiveClass) return;
  // Runs ahead of the lock check, so clicks on locked lessons are counted too; ids 1 to 8 give
  // track ids 69 to 76.
  ClickStatistics::Track({.track_id = 68 + id, .track_scene = 19, .track_type = 0});
  const Lesson& lesson = List[id - 1];
  if (id == kLiveClass) return CommonFunc::OpenUrl(lesson.url, true, "portrait");
  if (lesson.lock) {
    Utils::Toast(host::L("每天仅可解锁一节新课程哦，请第二天再来吧"), "#ff0000");
    return;
  }
  // The pupil's own click: the host opens addresses for the person, never for a script.
  static_cast<void>(Use<host::CommandManager>().RunTyped(
      fmt::format("/open {}/v-player?url={}", PlayerHost(), lesson.url)));
}

void VideoCourse::testUrl(const std::string& url) {
  // The host's browser is always there: it hands the address to the system's.
  const auto shown =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kBrowserPage, 31, "DailyCheckBrowser"))
          .GetPage();
  if (!shown) return;
  shown->SetValue("close_title", host::L("退出"));
  Use<host::Browser>().Load(*shown, "browser", url);
}

// `GetList` passes over the live class, whose `lock` keeps its default of true, so the row masks
// it by id. The row list's type is written in full because the member `List` hides that name here.
void VideoCourse::Fill(host::Page& shown) const {
  ::tovimar::List rows;
  for (const Lesson& lesson : List) {
    rows.emplace_back(Record{{"id", lesson.id},
                             {"lock", lesson.lock && lesson.id != kLiveClass},
                             {"name", lesson.name},
                             {"background", lesson.background}});
  }
  shown.SetValue("lessonRows", std::move(rows));
}

}  // namespace tovimar::lumiko
