/*
 * Opens the boards, the live lessons page and the entry popup, and answers the clicks on them.
 * AddCodeGlobals gives programs tables of functions that check loosely typed arguments and pass
 * them on to shared objects got by `Use`. A page opened here is given its values and calls back
 * through named events into methods that read the members stored last. Lessons come after their
 * page has opened, so their answer fills members and a refresh draws the rows from these.
 * Functions taken from a program last as long as its world: unloading it runs both ForgetPrograms,
 * which close the windows offering such functions and drop them.
 */
#include "Mod/Lumiko/cellar/GUI/Researchers/Researchers.h"

#include <array>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/main.h"
#include "engine/core/Log.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/script/Binding.h"
#include "host/code/CodeAPI.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

/// The time after the date of "yyyy-MM-dd HH:mm:ss"; a text without the date, as it is.
std::string TimeOfDay(const std::string& dateTime) {
  // Ten characters of date and the blank after them: a full text of 19 characters gives its last
  // 8. The length test also keeps substr from throwing on a shorter text, such as an empty one.
  constexpr std::size_t kDateLength = 11;
  return dateTime.size() > kDateLength ? dateTime.substr(kDateLength) : dateTime;
}

constexpr char kTag[] = "Researchers";
// Below the live lessons, whose backdrop has 31 and whose page has 32, so lessons opened from a
// board lie over it.
constexpr int kBoardZOrder = 30;
constexpr char kPages[] = "Mod/Lumiko/cellar/GUI/Researchers/";
constexpr char kBackdropUrl[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";
// The placeholder colour is set on the shared EditBoxStyle, not on one page: the live page sets
// this one when it opens and puts kDefaultHint back when it closes.
constexpr char kLiveHint[] = "#a35229";
constexpr char kDefaultHint[] = "#888888";

// A piece of the icon picture, in the order in which its numbers are written after the "#" of the
// picture's path.
struct Rect {
  int left, top, width, height;
};
// Programs ask for these by position, counted from 1, and ShowPage asks for number 5 as its
// "qrcode"; a new piece therefore goes at the end.
constexpr std::array<Rect, 7> kIconData = {{{64, 63, 246, 86},
                                            {444, 68, 68, 78},
                                            {580, 66, 68, 78},
                                            {64, 161, 289, 100},
                                            {67, 293, 175, 175},
                                            {67, 503, 859, 171},
                                            {76, 758, 511, 108}}};

// The position, counted from 1, is the board number that ShowPage takes. ShowAdvertisingBoard
// opens the fifth by its index 4, so the order must hold for both.
constexpr std::array<std::string_view, 5> kBoards = {"BuildingBoard.html", "CompetitionBoard.html",
                                                     "MsgNotice.html", "AdvertisingBoard.html",
                                                     "AdvertisingBoard2.html"};
// ShowPage picks these by index: board 1 takes entry 0, board 2 entry 5, board 3 entry 3, boards 4
// and 5 entry 4. Moving an entry means changing that choice too.
constexpr std::array<std::string_view, 6> kContents = {"家园区搭建指南", "我要学习", "进入家园区",
                                                       "信息发送",       "确认",     "接受挑战"};

void Red(std::string_view text) { Utils::Toast(std::string(text), "#FF0000"); }

// The member is emptied before the window closes, so whatever runs during the closing finds no
// window and cannot close it twice. An empty one is left alone, which spares callers the check.
void Close(std::optional<AdaptWindow>& window) {
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
}

/// A program's action; a program that has ended raises, which is logged and goes no further.
void Run(const Value& func, Args arguments = {}) {
  if (const auto called = script::TryCall(func, arguments); !called) {
    log::Warn(kTag, "a program's action failed: {}", called.Message());
  }
}

// The fallback stands in for a missing setting, not for one that is present but empty.
std::string Setting(std::string_view name, std::string_view fallback) {
  return GetEnvironment().Setting(name).value_or(std::string(fallback));
}

/// A board's button from a program's record; none when its `func` is no function.
std::optional<Researchers::Button> ButtonOf(const Value& record) {
  if (!record["func"].IsFunction()) return std::nullopt;
  // A record without `close` closes the board, as does `true`. `false` keeps it open, and so does
  // a value of another type, such as 1 or "yes".
  const Value& close = record["close"];
  return Researchers::Button{.pic_path = record["pic_path"].TextOr(),
                             .func = record["func"],
                             .need_close = close.IsNil() || (close.IsBool() && close.IsTruthy())};
}

}  // namespace

// `id` counts from 1; one that is no integer becomes 0 and, like 8, gives an empty text. For 2 the
// result is the path in IconsV1 followed by "#444 68 68 78".
std::string Researchers::GetResearchersIconHTMLStr(const Value& id) {
  const std::int64_t index = id.ToInteger().value_or(0);
  if (index < 1 || index > static_cast<std::int64_t>(kIconData.size())) return {};
  const Rect& rect = kIconData[static_cast<std::size_t>(index - 1)];
  std::string image =
      fmt::format("{}#{} {} {} {}", IconsV1, rect.left, rect.top, rect.width, rect.height);
  log::Info(kTag, "{}", image);
  return image;
}

// The functions hold a reference to the shared object, so that object has to outlive the programs'
// use of the table. Arguments are untyped and are checked either here or in the method called.
Record Researchers::Table() {
  auto& self = Use<Researchers>();
  return Record{
      {"GetResearchersIconHTMLStr",
       MakeFunction([](Args a) { return GetResearchersIconHTMLStr(a[0]); })},
      {"xiaoe", MakeFunction([&self] { self.xiaoe(); })},
      {"ShowPage", MakeFunction([&self](Args a) { self.ShowPage(a[0], a[1]); })},
      {"ShowAdvertisingBoard", MakeFunction([&self](Args a) {
         const Value& params = a[0];
         self.advertising_board_pic = params["content_pic"].TextOr();
         // The first button is required: without a function in it the user gets a notice and no
         // board opens.
         const auto first = ButtonOf(params["btn1"]);
         if (!first) return Red(host::L("参数错误，请检查btn1绑定事件函数"));
         std::optional<Button> second;
         // Leaving btn2 out means a board with one button. Once given, it must have a function
         // like btn1, or the whole call is refused.
         if (!params["btn2"].IsNil()) {
           second = ButtonOf(params["btn2"]);
           if (!second) return Red(host::L("参数错误，请检查btn2绑定事件函数"));
         }
         self.ShowAdvertisingBoard(
             {.content_pic = self.advertising_board_pic, .btn1 = *first, .btn2 = second});
       })},
      {"OperationActivityLive", MakeFunction([&self] { self.OperationActivityLive(); })},
      {"CloseOperationActivityLivePage",
       MakeFunction([&self] { self.CloseOperationActivityLivePage(); })},
      {"SetFeatBtnVisible", MakeFunction([&self](Args a) { self.SetFeatBtnVisible(a[0], true); })},
      {"HideFeatBtnVisible",
       MakeFunction([&self](Args a) { self.SetFeatBtnVisible(a[0], false); })},
  };
}

// Both registrations are handed to `owner`, which decides how long the filter and the listener
// stay.
void Researchers::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.Researchers.ShowPage", [](Args arguments) {
    Use<Researchers>().ShowPage(arguments[0], arguments[1]);
  }));
  // The functions kept from programs go with the world that is unloaded; otherwise a window still
  // open could call into a program that has ended.
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded, [](const Value&) {
    Use<Researchers>().ForgetPrograms();
    Use<CustomizationPopup>().ForgetPrograms();
  }));
}

// Each name added here is one that programs use, so renaming a table or one of its keys breaks
// programs already written.
void Researchers::AddCodeGlobals() {
  auto& api = Use<host::CodeAPI>();
  api.Add("Researchers", Table());
  api.Add("CustomizationPopup", CustomizationPopup::Table());
  api.Add("Course", Record{{"GetBillboard", script::Wrap([](Value type) {
                              auto [title, content, world] = Use<Course>().GetBillboard(type);
                              return std::tuple{title, content, world};
                            })},
                           {"ShowPage", MakeFunction([] { Use<Course>().ShowPage(); })}});
  api.Add("SpringFestival", Record{{"ShowPage", MakeFunction([](Args a) {
                                      // The callback is wrapped because the page may call it
                                      // later, after the world of its program is gone; the wrapper
                                      // then does nothing.
                                      Use<SpringFestival>().ShowPage(
                                          a[0], Use<Researchers>().ProgramCallback(a[1]));
                                    })}});
  api.Add("ShareApp",
          Record{{"ShowPage", MakeFunction([](Args a) { Use<ShareApp>().ShowPage(a[0]); })},
                 {"fire", MakeFunction([](Args a) { Use<ShareApp>().fire(a[0]); })},
                 {"ShowPCPage", MakeFunction([](Args a) {
                    // 30 is taken when the program gives no integer.
                    Use<ShareApp>().ShowPCPage(static_cast<int>(a[0].ToInteger().value_or(30)));
                  })}});
  api.Add("RankPage", Record{{"OpenRankPage",
                              MakeFunction([](Args a) { CommonFunc::OpenRankPage(a[0], a[1]); })}});
}

// Success passes without a notice, as the first handler is empty. A failure shows the service's
// message, or the request's own error text when the answer has none.
void Researchers::xiaoe() {
  Use<api::BaseRequest>()
      .Post("/external-courses/xiaoe0923", Record{})
      .Done({}, [](const api::Rejection& rejection) {
        Red(rejection.response.data["message"].TextOr(rejection.error));
      });
}

void Researchers::ShowPage(const Value& id, const Value& url) {
  const Value& links = Use<BasicConfig>().table["links"];
  // The first address found wins: the caller's, then the configured link, then the setting with
  // its built-in fallback.
  if (const auto given = url.ToText()) {
    link_url = *given;
  } else if (const auto configured = links["main_world_announcement"].ToText()) {
    link_url = *configured;
  } else {
    link_url = Setting("lumiko_announcement_url", "https://www.lumiko.example/announcement");
  }
  QQGroup = Setting("lumiko_qq_group_url", "https://qm.qq.com/q/lumiko");
  // An `id` that is no integer becomes 0, which the range test turns away together with 6 and
  // above: a warning is logged and no window opens.
  const std::int64_t board = id.ToInteger().value_or(0);
  if (board < 1 || board > static_cast<std::int64_t>(kBoards.size())) {
    return log::Warn(kTag, "no board {}", id.ToString());
  }
  if (board == 1) Use<Eldership>().GetBindStatus();
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(
      fmt::format("{}{}", kPages, kBoards[static_cast<std::size_t>(board - 1)]), kBoardZOrder,
      fmt::format("ResearchersBoard{}", board)));
  const auto page = ui->GetPage();
  if (!page) return;
  // The page keeps its handlers, so a handler holding the page by a shared pointer would keep it
  // alive for good. The weak one also makes a late close harmless.
  std::weak_ptr<host::Page> weak = page;
  const auto close = [weak] {
    if (const auto shown = weak.lock()) shown->CloseWindow();
  };
  page->SetValue("link_url", link_url);
  page->SetValue("background", NoticeBGV1);
  // Boards 3, 4 and 5 share the notice picture; the first two have their own.
  page->SetValue("picture", board == 1 ? BuildingContentV1 : board == 2 ? PKV1 : NoticeV1);
  page->SetValue("qrcode", GetResearchersIconHTMLStr(5));
  page->SetValue("caption", std::string(kContents[static_cast<std::size_t>(board == 1   ? 0
                                                                           : board == 2 ? 5
                                                                           : board == 3 ? 3
                                                                                        : 4)]));
  page->On("board_close", close);
  page->On("board_link", [this, close] {
    CommonFunc::OpenUrl(link_url);
    close();
  });
  page->On("board_qq", [this] { CommonFunc::OpenUrl(QQGroup); });
  // The board goes first, then the lessons open with their own backdrop.
  page->On("board_learn", [this, close] {
    close();
    OperationActivityLive();
  });
}

// The board's content is kept in members because the clicks come later and read it there.
void Researchers::ShowAdvertisingBoard(AdvertisingBoard board) {
  advertising_board_pic = std::move(board.content_pic);
  btn1 = std::move(board.btn1);
  btn_nums = 1;
  // `btn_nums`, not `btn2`, tells whether there is a second button: with none given, `btn2` still
  // holds what an earlier board left in it, and Click relies on the count.
  if (board.btn2) {
    btn2 = std::move(*board.btn2);
    btn_nums = 2;
  }
  // The earlier board must close before the member is overwritten, or nothing here could close it
  // any more.
  Close(advertising_board_ui);
  advertising_board_ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(
      fmt::format("{}{}", kPages, kBoards[4]), kBoardZOrder, "AdvertisingBoard"));
  const auto page = advertising_board_ui->GetPage();
  if (!page) return;
  page->SetValue("content_pic", advertising_board_pic);
  page->SetValue("btn1_pic", btn1.pic_path);
  page->SetValue("btn2_pic", btn2.pic_path);
  page->SetValue("btn_nums", btn_nums);
  page->On("advertising_btn1", [this] { Click(1); });
  page->On("advertising_btn2", [this] { Click(2); });
  page->On("advertising_close", [this] { Close(advertising_board_ui); });
}

void Researchers::Click(int button) {
  // Held here: the action may open the board again, which replaces these fields.
  const Button chosen = button == 1 ? btn1 : btn2;
  // Turns away a press of the second button on a board opened with one, whose `btn2` may belong to
  // an earlier board.
  if (button == 2 && btn_nums < 2) return;
  // Run logs a failing action and returns, so the board closes afterwards even then, if the button
  // asks for it.
  Run(chosen.func);
  if (chosen.need_close) Close(advertising_board_ui);
}

void Researchers::OperationActivityLive() {
  Use<host::EditBoxStyle>().SetPlaceholderColour(kLiveHint);
  // A backdrop still visible is kept, so opening the lessons twice does not stack two of them.
  if (!LABG || !LABG->IsVisible()) {
    LABG = AdaptWindow::QuickWindow({.url = kBackdropUrl,
                                     .alignment = "_lt",
                                     .width = 1920,
                                     .height = 1080,
                                     .zorder = 31,
                                     // The lessons page over it dims the screen itself.
                                     .backdrop = true,
                                     .name = "LiveActivityBG"});
  }
  // Each opening starts afresh: the old lessons, the mark of a failed request and any pending
  // retry go before the new request is sent, so that none of them is taken for its result.
  livingCoursesData.reset();
  livingCoursesMissing = false;
  liveAgain_.Stop();
  AskForLiveCourses();
  // A page already open has its handlers and needs no second window; the answer to the request
  // just sent refreshes it.
  if (LAui && LAui->IsVisible()) return;
  // The offsets are half the size, 956 / 2 = 478 and 751 / 2 rounded down to 375, which centres
  // the page on its "_ct" anchor.
  LAui = AdaptWindow::QuickWindow({.url = kLiveUrl,
                                   .alignment = "_ct",
                                   .left = -478,
                                   .top = -375,
                                   .width = 956,
                                   .height = 751,
                                   .zorder = 32,
                                   .name = "LiveActivity"});
  const auto page = LAui->GetPage();
  if (!page) return;
  page->On("live_close", [this] { CloseOperationActivityLivePage(); });
  page->On("live_qq", [this](Args arguments) {
    // The page sends the row's number counted from 1. A missing one becomes 0 and a negative one
    // wraps to a huge unsigned value, so the two comparisons below turn both away.
    const std::size_t index = arguments[0].ToInteger().value_or(0);
    if (!livingCoursesData || index < 1 || index > livingCoursesData->size()) return;
    CommonFunc::OpenUrl((*livingCoursesData)[index - 1].qq_url.TextOr());
  });
  page->On("live_signup", [this] { xiaoe(); });
  // The rows are built anew from the members at each refresh, so an answer has to store its result
  // first and refresh after.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    List rows;
    if (livingCoursesData) {
      for (std::size_t i = 0; i < livingCoursesData->size(); ++i) {
        const LiveCourse& course = (*livingCoursesData)[i];
        rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                                 {"time", fmt::format("{} - {}", course.start_at.TextOr(),
                                                      TimeOfDay(course.end_at.TextOr()))},
                                 {"people", fmt::format("{}人已报名", course.people.TextOr("0"))},
                                 {"wechat", course.wechat_image.TextOr()}});
      }
    }
    shown->SetValue("liveRows", std::move(rows));
    // Tells a failed request from one still awaited, as both leave the rows empty.
    shown->SetValue("live_missing", livingCoursesMissing);
  });
}

// Sends one request and counts it in `liveOnTheWay_` until its answer or failure comes, so that
// the retry knows whether one is still out.
void Researchers::AskForLiveCourses() {
  ++liveOnTheWay_;
  // The handlers use `this` and may run after this object is gone. `alive_` goes with the object,
  // so they test it before touching any member, the counter included.
  std::weak_ptr<int> alive = alive_;
  const auto missed = [this] {
    livingCoursesMissing = true;
    if (LAui) LAui->Refresh();
  };
  Use<api::BaseRequest>()
      .Get("/trial-live/courses")
      .Done(
          [this, alive, missed](const api::Response& response) {
            if (alive.expired()) return;
            --liveOnTheWay_;
            const Value& courses = response.data["data"]["courses"];
            // An answer without a list of courses is shown as missing but starts no retry. An
            // empty list is a proper answer: no rows, and nothing missing.
            if (response.status != 200 || !courses.IsList()) return missed();
            std::vector<LiveCourse> rows;
            for (const Value& course : courses.Items()) {
              rows.push_back({.start_at = course["start_at"],
                              .end_at = course["end_at"],
                              .qq_url = course["qq"]["url"],
                              .wechat_image = course["wechat"]["image"],
                              .people = course["people"],
                              .timestamp = course["updated_at"]});
            }
            livingCoursesData = std::move(rows);
            livingCoursesMissing = false;
            liveAgain_.Stop();
            // The page opened before the answer; it shows the lessons once they are here.
            if (LAui) LAui->Refresh();
          },
          [this, alive, missed](const api::Rejection& failure) {
            if (alive.expired()) return;
            --liveOnTheWay_;
            missed();
            // Status 0 means that no answer came, and 500 or above a fault of the service: both
            // may pass, so the request is repeated. A refusal such as 404 is not.
            if (const int status = failure.response.status; status == 0 || status >= 500) {
              // The page that says so brings them once the service is back.
              liveAgain_.Start([this] { return livingCoursesMissing && LAui && LAui->IsVisible(); },
                               [this] {
                                 // A request sent by reopening the page may still be out; a second
                                 // one beside it would bring nothing more.
                                 if (liveOnTheWay_ == 0) AskForLiveCourses();
                               });
            }
          });
}

// Undoes what OperationActivityLive set up: both windows and the placeholder colour, which would
// otherwise stay changed for other edit boxes.
void Researchers::CloseOperationActivityLivePage() {
  Close(LABG);
  Close(LAui);
  Use<host::EditBoxStyle>().SetPlaceholderColour(kDefaultHint);
}

// Given "j", 3 and "x", it switches the control for "j", shows a notice for 3 and passes over "x":
// one bad entry does not stop the rest.
void Researchers::SetFeatBtnVisible(const Value& letters, bool visible) {
  if (!letters.IsList()) {
    return Red(host::L("Researchers:SetFeatBtnVisible()--参数错误，请传入table"));
  }
  for (const Value& letter : letters.Items()) {
    if (!letter.IsString()) {
      Red(host::L("参数错误，table内的值请使用字符串"));
      continue;
    }
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"j", "jFeatBtnUIControl"}, {"k", "kFeatBtnUIControl"}};
    const std::string text = letter.TextOr();
    const auto key =
        std::ranges::find(kKeys, text, &std::pair<std::string_view, std::string_view>::first);
    // The match is exact, so a capital "J" is passed over as well.
    if (key == std::end(kKeys)) continue;
    if (const auto control = Use<gui::Screen>().Root().Find(key->second)) {
      control->SetVisible(visible);
    }
  }
}

// The board closes first, so no button is left to press when the functions behind it are dropped.
void Researchers::ForgetPrograms() {
  Close(advertising_board_ui);
  btn1 = {};
  btn2 = {};
  // The number itself is not used, just its lifetime: replacing it expires the weak pointers in
  // the callbacks made by ProgramCallback for the old world.
  world_ = std::make_shared<int>();
}

// Without a function the result is an empty std::function, which throws when called, so the
// receiver must test it first.
std::function<void(const Value&)> Researchers::ProgramCallback(const Value& func) const {
  if (!func.IsFunction()) return {};
  // Holds the world weakly: a strong pointer would keep it from expiring, and the callback would
  // go on running after the unload.
  return [func, world = std::weak_ptr(world_)](const Value& argument) {
    if (!world.expired()) Run(func, {argument});
  };
}

Record CustomizationPopup::Table() {
  return Record{
      {"ShowPage", MakeFunction([](Args a) {
         if (!a[0].IsList()) return Red(host::L("无效的参数"));
         std::vector<Entry> entries;
         for (const Value& item : a[0].Items()) {
           // A field of the wrong type is blanked instead of the entry being left out, so the
           // numbers of the entries stay those of the program's list. A missing function is
           // reported when the entry is clicked.
           entries.push_back(
               {.title = item["title"].IsString() ? item["title"].TextOr() : "",
                .pic_path = item["pic_path"].IsString() ? item["pic_path"].TextOr() : "",
                .func = item["func"].IsFunction() ? item["func"] : Value()});
         }
         std::optional<std::string> icon;
         if (a[1].IsString()) icon = a[1].TextOr();
         Use<CustomizationPopup>().ShowPage(std::move(entries), std::move(icon));
       })},
      {"GetIconPathStr", MakeFunction([](Args a) { return GetIconPathStr(a[0]); })},
  };
}

std::string CustomizationPopup::GetIconPathStr(const Value& index) {
  return atlas::GetIconUrl("invite", index.TextOr());
}

void CustomizationPopup::ShowPage(std::vector<Entry> data,
                                  std::optional<std::string> titleIconPath) {
  // Without a new icon, the title keeps the one from the call before.
  if (titleIconPath) title_icon_path = std::move(*titleIconPath);
  DataSource = std::move(data);
  const AdaptWindow window =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kUrl, kBoardZOrder, kPageName));
  window_ = window;
  const auto page = window.GetPage();
  if (!page) return;
  // The page gets titles and pictures with a number; the functions stay in DataSource and are
  // found again by that number.
  List rows;
  for (std::size_t i = 0; i < DataSource.size(); ++i) {
    rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                             {"title", DataSource[i].title},
                             {"pic_path", DataSource[i].pic_path}});
  }
  page->SetValue("entryRows", std::move(rows));
  page->SetValue("title_icon", title_icon_path);
  page->On("entry_click", [this](Args arguments) {
    const std::int64_t index = arguments[0].ToInteger().value_or(0);
    // Row 1 is entry 0. The test comes before the cast, since 0 - 1 would wrap to a huge index.
    if (index >= 1) Click(static_cast<std::size_t>(index - 1));
  });
  page->On("popup_close", [weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) shown->CloseWindow();
  });
}

void CustomizationPopup::Click(std::size_t index) {
  if (index >= DataSource.size()) return;
  // Held as a copy, since the action may show the popup again and replace DataSource while it
  // runs.
  const Value func = DataSource[index].func;
  if (!func.IsFunction()) return Red(host::L("无效的function"));
  Run(func);
}

void CustomizationPopup::ForgetPrograms() {
  window_.reset();
  // A program may have opened several, and each would call these entries.
  for (const auto& page : std::vector(Use<host::PageManager>().Pages())) {
    if (page->IsOpen() && page->Name() == kPageName) page->CloseWindow();
  }
  // The entries keep their titles but lose their functions, so a click that still arrives ends in
  // Click's notice instead of a call into the old world.
  for (Entry& entry : DataSource) entry.func = {};
}

}  // namespace tovimar::lumiko
