/*
 * Shows the toy's page in a wide or a narrow form, with its battery level and three entries for a
 * lesson world and two web pages. `page` is set while a window is open, and OnShowPage opens one
 * only when it is empty, so switching form means closing first. The offsets narrowX and narrowY
 * outlive the window, so a dragged narrow page reopens where it was left. Entries are numbered
 * from 1 throughout.
 */
#include "Mod/LogitowMonitor/BlueToothSearchPage.h"

#include <cmath>

#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"
#include "host/online/PlatformUrl.h"
#include "host/ui/MessageBox.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "host/world/DownloadWorld.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/RemoteWorld.h"

namespace tovimar::logitow {
namespace {

constexpr char kWideTemplate[] = "Mod/LogitowMonitor/BlueToothSearchPage_wide.html";
constexpr char kNarrowTemplate[] = "Mod/LogitowMonitor/BlueToothSearchPage_narrow.html";
constexpr int kZOrder = 999;

/// Addresses are settings: the lesson world's archive, which has no default, and the two web
/// pages, which default to their places on the platform's web site.
std::string Setting(std::string_view name, std::string_view sitePath = {}) {
  if (sitePath.empty()) return GetEnvironment().Setting(name, "");
  const std::string site = GetEnvironment().Setting("web_url", host::PlatformUrl());
  // The site's address is itself a setting, so changing "web_url" moves both pages unless a page
  // has a setting of its own.
  return GetEnvironment().Setting(name, site + std::string(sitePath));
}

struct Lesson {
  std::string displayname;
  std::string title;
  std::string icon;
};

// The order is fixed by OnClickWorld, which acts on the entry's number. The list is made anew on
// each call, so a changed world name shows the next time it is read.
std::vector<Lesson> lesson_worlds() {
  const std::string world = GetEnvironment().Setting("logitow_lesson_world_name", L("积木课堂"));
  return {
      {world, L("进入{}，跟着课程搭积木", world), "Mod/LogitowMonitor/textures/icon_world_min.png"},
      {L("更多应用"), L("查看更多应用网页"), "Mod/LogitowMonitor/textures/icon_more_min.png"},
      {L("客户支持"), L("查看客户支持网页"), "Mod/LogitowMonitor/textures/icon_sup_min.png"},
  };
}

Value ToValue(const Lesson& lesson, std::size_t index) {
  return Record{{"index", static_cast<std::int64_t>(index)},
                {"name", "entry" + std::to_string(index)},
                {"displayname", lesson.displayname},
                {"title", lesson.title},
                {"icon", lesson.icon},
                {"tooltip", ""}};
}

}  // namespace

void BlueToothSearchPage::OnShowPage() {
  // With a window already open, the call just refreshes the battery display.
  if (!page) {
    host::PageParams params{.url = isNarrowMode ? kNarrowTemplate : kWideTemplate,
                            .name = isNarrowMode ? kNarrowName : kWideName,
                            .zOrder = kZOrder,
                            .allowDrag = isNarrowMode,
                            .clickThrough = false,
                            .enableEscKey = false};
    if (isNarrowMode) {
      params.align = gui::Anchor::RightTop;
      // Offsets count from the top right corner of the screen, so the window keeps its distance
      // from the right edge at any width.
      params.rect = {narrowX, narrowY, kNarrowSize, kNarrowSize};
    }
    const auto opened = host::ShowPage(std::move(params));
    List lessons;
    std::size_t index = 0;
    for (const Lesson& lesson : lesson_worlds()) lessons.push_back(ToValue(lesson, ++index));
    opened->SetValue("lessons", std::move(lessons));
    opened->On("OnClickWorld", [this](Args arguments) {
      // An argument that is no integer becomes 0, a number that no entry has, so the click does
      // nothing.
      OnClickWorld(static_cast<std::size_t>(arguments[0].ToInteger().value_or(0)));
    });
    opened->On("ChangeNarrowWide", [this] { ChangeNarrowWide(); });
    opened->On("OnClose", [this] { OnClose(); });
    // The page reports a move with the window's new corner, so a whole drag is played through in
    // one go.
    opened->WhileOpen().Keep(opened->moved.Connect([this](gui::Point topLeft) {
      OnDragBegin();
      OnDragMove(topLeft);
      OnDragEnd();
    }));
    // A page that closes by itself is no longer open.
    opened->WhileOpen().Keep(opened->closed.Connect([this, weak = std::weak_ptr(opened)] {
      if (page == weak.lock()) page.reset();
    }));
    OnInit(isNarrowMode, opened);
  }
  SetBlueTips();
}

void BlueToothSearchPage::OnInit(bool isNarrow, std::shared_ptr<host::Page> opened) {
  isNarrowMode = isNarrow;
  page = std::move(opened);
}

void BlueToothSearchPage::OnClose() {
  // `page` is emptied before the window closes, so a handler that runs during the closing already
  // finds no open page.
  if (const auto open = std::exchange(page, nullptr)) open->CloseWindow();
}

void BlueToothSearchPage::ChangeNarrowWide() {
  // The order counts: OnShowPage would merely refresh a window that is still open, and it reads
  // the flag to choose the template.
  OnClose();
  isNarrowMode = !isNarrowMode;
  OnShowPage();
}

void BlueToothSearchPage::RefreshOnLoadWorldFinshed() {
  // Reopens the page in the same form, rather than refreshing the old window.
  if (page) OnClose();
  OnShowPage();
}

void BlueToothSearchPage::SetBlueTips() {
  if (!page) return;
  const LogitowMonitor& monitor = Use<LogitowMonitor>();
  if (monitor.isConnect == true) {
    // Rounded down, so 87.9 shows as "87%". A connected toy whose level is not known yet shows
    // "0%".
    const auto level = static_cast<std::int64_t>(std::floor(monitor.blueBattery.value_or(0)));
    page->SetValue("txt_battery", fmt::format("{}%", level));
    page->SetValue("progressbar_battery", level);
    page->SetVisible("lense", false);
  } else {
    page->SetValue("txt_battery", "--");
    page->SetValue("progressbar_battery", 0);
  }
}

// Without an index the answer is the number of entries, with one it is that entry's record.
Value BlueToothSearchPage::LessonWorldsDs(std::optional<std::size_t> index) const {
  if (!index) return static_cast<std::int64_t>(lesson_worlds().size());
  return GetLessonByIndex(*index);
}

Value BlueToothSearchPage::GetLessonByIndex(std::size_t index) const {
  const auto lessons = lesson_worlds();
  // Index 0 is checked as well, since the subtraction below would wrap around for it. Outside 1 to
  // 3 the value is empty.
  if (index < 1 || index > lessons.size()) return {};
  return ToValue(lessons[index - 1], index);
}

std::string BlueToothSearchPage::GetTootipByIndex(std::size_t index) const {
  return L("index:") + std::to_string(index);
}

void BlueToothSearchPage::OnClickWorld(std::size_t index) {
  if (index == 1) return EnterLessonWorld();
  if (index == 2) {
    Use<host::Shell>().OpenUrl(Setting("logitow_more_apps_url", "/official/bluetooth/index"));
  }
  if (index == 3) {
    Use<host::Shell>().OpenUrl(Setting("logitow_support_url", "/official/bluetooth/support"));
  }
}

void BlueToothSearchPage::EnterLessonWorld() {
  // Switches the page to its other form before the world is fetched, whatever comes of the
  // address.
  ChangeNarrowWide();
  const std::string url = Setting("logitow_lesson_world_url");
  const auto world = host::RemoteWorld::LoadFromHref(url);
  host::DownloadWorld& download = Use<host::DownloadWorld>();
  download.ShowPage(url);
  if (!world) {
    // Nothing will be downloaded, so the download page does not stay.
    download.Close();
    host::ShowMessageBox({.text = L("无效的世界文件")});
    return;
  }
  // After the click's handler has returned.
  loading_ = Timer::After(1ms, [world = *world] {
    host::InternetLoadWorld::LoadWorld(world, host::RefreshMode::Auto,
                                       [](bool, const std::string&) {
                                         Use<host::DownloadWorld>().Close();
                                         return false;
                                       });
  });
}

void BlueToothSearchPage::OnDragBegin() {
  if (!page || !isNarrowMode) return;
  // The window stands where it was opened, as narrowX and narrowY say from the top right.
  const double screenWidth = Use<gui::Screen>().GetSize().width;
  // On a screen 1920 wide, a narrowX of -200 puts the start at x = 1720.
  dragBegin_ = gui::Point{screenWidth + narrowX, narrowY};
  dragLast_.reset();
}

void BlueToothSearchPage::OnDragMove(gui::Point windowTopLeft) {
  if (!page || !isNarrowMode || !dragBegin_) return;
  dragLast_ = windowTopLeft;
}

void BlueToothSearchPage::OnDragEnd() {
  if (!page || !isNarrowMode || !dragBegin_) return;
  // Without a reported move the offsets stay as they are. From a start at x = 1720, a last
  // position of 1620 changes narrowX from -200 to -300, which the next drag then starts from.
  if (dragLast_) {
    narrowX += dragLast_->x - dragBegin_->x;
    narrowY += dragLast_->y - dragBegin_->y;
  }
  dragBegin_.reset();
  dragLast_.reset();
}

}  // namespace tovimar::logitow
