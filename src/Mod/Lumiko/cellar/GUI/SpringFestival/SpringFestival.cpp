/*
 * Drives two festival windows: a calendar that unlocks course worlds by the local date, and a
 * contest entry form sent to the service. Course derives the day from the clock when its page
 * opens, while SpringFestival keeps the form's state in members that outlive its windows. The
 * choosers and the service's answers change those members, and a refresh then makes Fill write
 * them to the page. Text typed in the page must therefore be read back before a redraw, or the
 * older member values replace it. Answers arrive after the asking method has returned, so their
 * callbacks test a weak copy of alive_ before touching the object.
 */
#include "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.h"

#include <regex>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "SpringFestival";
constexpr char kTextures[] = "lumiko/image/textures";
constexpr char kAreasKey[] = "Schoolyard.areaskey";
constexpr std::int64_t kDaySeconds = 86400;
// The order matters: the backdrop at 21 lies under the form at 30, and the choosers and the
// success page at 31 lie over it.
constexpr int kPageZOrder = 30;
constexpr int kPopupZOrder = 31;
constexpr int kBackdropZOrder = 21;
constexpr auto kRedrawAfter = std::chrono::milliseconds(10);
/// No highlight of the current line while the form is open.
constexpr char kNoCurLine[] = "#e5ebf100";
constexpr char kDefaultCurLine[] = "#e5ebf1e0";

void SetCurLine(std::string_view color) { Use<host::EditBoxStyle>().SetCurrentLineColour(color); }

/// 2021-02-04 00:00:00 in local time.
std::int64_t Start() {
  // std::tm counts years from 1900 and months from 0, so 2021 is stored as 121 and February as 1,
  // while the day of the month counts from 1.
  std::tm start{};
  start.tm_year = 2021 - 1900;
  start.tm_mon = 1;
  start.tm_mday = 4;
  return FromLocalTime(start);
}

struct CourseSeed {
  std::int64_t date;
  std::string_view name;
  std::int64_t worldId;
};
// One course a day, two on days 7 to 10.
constexpr CourseSeed kCourses[] = {
    {1, "春联里的编程", 21001}, {2, "会动的灯笼", 21002}, {3, "守岁小闹钟", 21003},
    {4, "饺子工坊", 21004},     {5, "年兽来了", 21005},   {6, "烟花秀", 21006},
    {7, "舞龙舞狮", 21007},     {7, "拜年红包", 21008},   {8, "庙会寻宝", 21009},
    {8, "冰灯迷宫", 21010},     {9, "花灯猜谜", 21011},   {9, "福字拼图", 21012},
    {10, "糖画大师", 21013},    {10, "年夜饭", 21014},    {11, "团圆列车", 21015},
    {12, "春日花园", 21016},    {13, "元宵之夜", 21017},  {14, "新春作品展", 21018}};

/// A request of the form that failed, in its words: they take the place of the request's own
/// notice, and the form's two requests, failing together, share one line.
void Red(std::string_view text) { api::ToastFailure(host::L(text), "#FF0000"); }

ShowRecord Centered(std::string url, int zorder, std::string name) {
  return ShowRecord::FullCanvas(std::move(url), zorder, std::move(name));
}

// The optional is emptied before CloseWindow runs, so code reached from the closing already finds
// no window, and a second Close does nothing.
void Close(std::optional<AdaptWindow>& window) {
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
}

// The result points at an entry of the list passed in, so use it before that list is replaced. An
// entry whose code is not a number matches nothing, because an empty optional differs from any
// integer.
const Value* FindCode(const Value& list, std::int64_t code) {
  for (const Value& entry : list.Items()) {
    if (entry["code"].ToInteger() == code) return &entry;
  }
  return nullptr;
}

}  // namespace

int Course::EventDay(std::int64_t unixTime) {
  const std::int64_t start = Start();
  // The exact starting second still counts as day 0. One second later gives 0 + 1 = 1, and 90000
  // seconds later gives 90000 / 86400 + 1 = 2.
  if (unixTime <= start) return 0;
  // The cap is applied in 64 bits before the cast, so a date far in the future cannot overflow the
  // int. After the last day the result stays at 14.
  return static_cast<int>(std::min<std::int64_t>((unixTime - start) / kDaySeconds + 1, kDays));
}

Course::Course() {
  for (const CourseSeed& seed : kCourses) {
    // lock is not given here and keeps its default of true, so a course stays shut until ShowPage
    // opens it.
    CourseList.push_back(
        {.date = seed.date, .name = std::string(seed.name), .worldId = seed.worldId});
  }
  for (int day = 0; day < kDays; ++day) {
    // The folder is named after the date: day 0 gives courses/0204 and day 13 gives courses/0217.
    // With the codes below, the first day's boards use sf1a and sf1b, each with a title picture
    // whose name ends in an extra 1.
    const std::string folder = fmt::format("courses/02{:02}", day + 4);
    for (int board = 0; board < 2; ++board) {
      const std::string code = fmt::format("sf{}{}", day + 1, board == 0 ? "a" : "b");
      const CourseSeed& seed =
          kCourses[std::min<std::size_t>(day + board, std::size(kCourses) - 1)];
      BillboardList[day][board] = {.title = fmt::format("{}/{}1.png", folder, code),
                                   .content = fmt::format("{}/{}.png", folder, code),
                                   .worldId = seed.worldId};
    }
  }
}

void Course::ShowPage() {
  Close(CoursePage);
  const int day = EventDay(UnixTime());
  // Locks are worked out when the page opens, not when it refreshes, so a page left open past
  // midnight shows the new course after it is opened again. The loop only clears locks; an
  // unlocked course is not locked again if the clock goes back.
  for (Entry& entry : CourseList) {
    if (entry.date <= day) entry.lock = false;
  }
  CoursePage = AdaptWindow::QuickWindow(Centered(kUrl, kPageZOrder, "SpringFestivalCourse"));
  const auto page = CoursePage->GetPage();
  if (!page) return;
  GetPageCtrl(page);
  page->On("course_close", [this] { Close(CoursePage); });
  page->On("course_enter", [this](Args arguments) {
    // The page sends a position counted from 1. Anything that is not a number becomes 0 and is
    // refused, and a negative one turns into a huge size_t that fails the upper bound. The lock is
    // tested here too, so the refusal does not depend on how the page draws a locked row.
    const std::size_t index = arguments[0].ToInteger().value_or(0);
    if (index < 1 || index > CourseList.size() || CourseList[index - 1].lock) return;
    Close(CoursePage);
    host::GameLogic::RunCommand(fmt::format("/loadworld {}", CourseList[index - 1].worldId));
  });
  page->On("course_signup", [] { Use<SpringFestival>().ShowPage(); });
  page->On("course_billboard", [] { host::ApplyFilters("Mod.Lumiko.Researchers.ShowPage", {4}); });
  // The handler belongs to the page, so it holds the page weakly; a shared pointer here would make
  // the page keep itself alive.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    List rows;
    for (std::size_t i = 0; i < CourseList.size(); ++i) {
      const Entry& entry = CourseList[i];
      // The index starts at 1 to match what course_enter expects back. The date adds 3 to the
      // event day: day 1 is shown as 2月4日 and day 14 as 2月17日.
      rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                               {"name", entry.name},
                               {"lock", entry.lock},
                               {"date", fmt::format("2月{}日", 3 + entry.date)}});
    }
    shown->SetValue("courseRows", std::move(rows));
    const auto [title, content, world] = GetBillboard(1);
    shown->SetValue("billboard_title", title);
    shown->SetValue("billboard_content", content);
    shown->SetValue("originality", originality);
  });
}

std::tuple<std::string, std::string, std::int64_t> Course::GetBillboard(const Value& type) const {
  // Before the start EventDay gives 0, which would index the boards at -1, so the first day's
  // boards stand in. The upper end needs no test, since EventDay stops at kDays.
  const int day = std::max(EventDay(UnixTime()), 1);
  // A type that is not a number means board 1, and others are pulled into range: 0 becomes 1 and 3
  // becomes 2.
  const std::int64_t which = std::clamp<std::int64_t>(type.ToInteger().value_or(1), 1, 2);
  const Board& board = BillboardList[day - 1][which - 1];
  return {fmt::format("{}/{}", kTextures, board.title),
          fmt::format("{}/{}", kTextures, board.content), board.worldId};
}

void Course::RefreshPage() {
  const auto page = page_.lock();
  if (!page) return;
  // The refresh handler writes originality back to the page, so the typed text has to be taken
  // over before the refresh is asked for.
  originality = page->GetText("originality");
  page->Refresh(kRedrawAfter);
}

std::size_t SpringFestival::Length(std::string_view text) { return utf8::Length(text); }

// The checks run in a fixed order and the first failure decides the message, so an empty phone
// number is reported as missing and not as malformed. The declaration and the idea text may be
// empty; they are tested for length alone.
std::optional<std::string> SpringFestival::Check(const Entry& entry) {
  static const std::regex kMobile("^1[34578][0-9]{9}$");
  if (entry.name.empty() || entry.tel.empty() || entry.district_code.TextOr().empty() ||
      entry.title.empty()) {
    return host::L("您还有信息尚未填写！");
  }
  // regex_match has to cover the whole text: a 1, then one of 3, 4, 5, 7 or 8, then nine digits,
  // eleven in all. Spaces or a country prefix are refused.
  if (!std::regex_match(entry.tel, kMobile)) return host::L("请输入正确手机号");
  // The limits count characters, not bytes: ten Chinese characters pass although they usually take
  // 30 bytes in UTF-8. The figures are also written out in the messages, so a changed limit needs
  // its message changed too.
  if (Length(entry.title) > 10) return host::L("作品名称字数不能超过10个字");
  if (Length(entry.declaration) > 20) return host::L("参赛宣言字数不能超过20个字");
  if (Length(entry.originality) > kIdeaLimit) return host::L("创意字数不能超过100个字");
  return std::nullopt;
}

void SpringFestival::StaticInit() { log::Info(kTag, "the festival's entry form is ready"); }

void SpringFestival::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickActivity1", [] { Use<Course>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.celler.GUI.SpringFestival.ShowPage", [](Args arguments) {
    // The callback is copied into the lambda because it is used after this filter has returned,
    // once a submission has succeeded.
    const Value callback = arguments[1];
    // The wrapping lambda is never an empty function, so a call through this filter replaces the
    // stored callback even when no function was passed; the wrapper then does nothing.
    Use<SpringFestival>().ShowPage(arguments[0], [callback](const Value& data) {
      if (callback.IsFunction()) callback.Call({data});
    });
  }));
  StaticInit();
}

// Clears the personal fields when another user is signed in than the one they were filled for, so
// that one user's contact details are not shown or sent under another. The grade list and the area
// tree stay, as they belong to nobody. GetLogs relies on owner_ being current, so this has to run
// before it.
void SpringFestival::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  name.clear();
  tel.clear();
  title.clear();
  declaration.clear();
  originality.clear();
  grade.clear();
  address.clear();
  gradeCode = district_code = logs = {};
  selected_province.reset();
  selected_city.reset();
}

void SpringFestival::LoadAreas() {
  if (areasLoaded_) return;
  // The flag is set before the answer is there, so opening the form and then the address chooser
  // sends one request. A failure clears it again, which lets the next opening ask anew.
  areasLoaded_ = true;
  select_page_table_province = Use<host::LocalData>().LoadLocalData(kAreasKey);
  if (!select_page_table_province.Items().empty()) return;
  // No tree held yet: fetch it, as the schoolyard does, and keep it for both.
  std::weak_ptr<int> alive = alive_;
  Use<api::BaseRequest>().Get("/areas").Done(
      [this, alive](const api::Response& response) {
        // The token goes away together with this object, after which `this` dangles; the test has
        // to stand before the first use of a member.
        if (alive.expired()) return;
        select_page_table_province = response.data["data"];
        areasMissing_ = false;
        Use<host::LocalData>().SaveLocalData(kAreasKey, select_page_table_province);
        // The schoolyard shares this tree, so it is handed over as well, provided that its filter
        // is registered.
        if (Use<host::Filters>().HasFilter("Mod.Lumiko.Schoolyard.SetAreasTreeData")) {
          host::ApplyFilters("Mod.Lumiko.Schoolyard.SetAreasTreeData",
                             {select_page_table_province});
        }
        RefreshChooser(ChooseAdressPage);
      },
      [this, alive](const api::Rejection& failure) {
        log::Warn(kTag, "no area tree yet; it is asked for again");
        if (alive.expired()) return;
        areasLoaded_ = false;
        areasMissing_ = true;
        // Status 0 and codes from 500 up start the repeated asking. Another refusal, such as 404,
        // does not, and waits for the form or the chooser to be opened again.
        if (const int status = failure.response.status; status == 0 || status >= 500) {
          // The chooser that says so brings them once the service is back.
          areasAgain_.Start(
              [this] { return areasMissing_ && ChooseAdressPage && ChooseAdressPage->IsVisible(); },
              [this] { LoadAreas(); });
        }
        RefreshChooser(ChooseAdressPage);
      });
}

void SpringFestival::ShowPage(const Value& temp, std::function<void(const Value&)> successCallback,
                              const std::shared_ptr<host::Page>& page) {
  FollowUser();
  LoadAreas();
  Close(EmptyBG);
  // It takes the presses beside the form, which dims the screen itself.
  ShowRecord backdrop = Centered(kBackdropUrl, kBackdropZOrder, "SpringFestivalBG");
  backdrop.backdrop = true;
  EmptyBG = AdaptWindow::QuickWindow(backdrop);
  Close(SpringFestivalPage);
  // Arguments left out keep what an earlier call stored: the calendar's sign-up button passes
  // none, so the former temp_data and callback remain in force.
  if (!temp.IsNil()) temp_data = temp;
  if (successCallback) _successCallback = std::move(successCallback);
  if (page) savePage = page;
  // The line colour is set on the shared edit box style, not on this window. ClosePage puts the
  // default back, so the form has to be closed through it.
  SetCurLine(kNoCurLine);
  // The two answers may come in either order. If the saved entry arrives first, its grade code
  // finds no name in the empty list, and GetGrades fills the name in when the list comes.
  GetGrades();
  GetLogs();
  SpringFestivalPage = AdaptWindow::QuickWindow({.url = kFormUrl,
                                                 .alignment = "_ct",
                                                 .left = -655,
                                                 .top = -335,
                                                 .width = 1311,
                                                 .height = 800,
                                                 .zorder = kPageZOrder,
                                                 .name = "SpringFestival"});
  const auto form = SpringFestivalPage->GetPage();
  if (!form) return;
  // This stores the page weakly in page_, through which Submit, RefreshPage and Redraw reach the
  // form; once the page is gone they do nothing.
  GetPageCtrl(form);
  form->On("festival_close", [this] { ClosePage(); });
  form->On("festival_submit", [this] { Submit(); });
  form->On("festival_grade", [this] { ShowChooseGradePage(); });
  form->On("festival_address", [this] { ShowChooseAdressPage(); });
  form->OnRefresh([this, weak = std::weak_ptr(form)] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

void SpringFestival::Fill(host::Page& page) const {
  page.SetValue("name", name);
  page.SetValue("tel", tel);
  page.SetValue("grade", grade);
  page.SetValue("title", title);
  page.SetValue("declaration", declaration);
  page.SetValue("originality", originality);
  page.SetValue("address", address);
  // The prompts go into separate _text values, so grade and address themselves stay empty until
  // something has been chosen.
  page.SetValue("grade_text", grade.empty() ? host::L("请选择年级") : grade);
  page.SetValue("address_text", address.empty() ? host::L("请选择所在地区") : address);
}

void SpringFestival::ClosePage() {
  Close(EmptyBG);
  Close(SpringFestivalPage);
  SetCurLine(kDefaultCurLine);
}

void SpringFestival::ShowChooseGradePage() {
  // Typed text is saved first, because grade_pick ends in Redraw, which would otherwise write the
  // older member values over it.
  RefreshPage();
  // Grades that did not come when the form opened are asked for again.
  GetGrades();
  Close(ChooseGradePage);
  ChooseGradePage = AdaptWindow::QuickWindow(Centered(kGradeUrl, kPopupZOrder, "ChooseGrade"));
  const auto page = ChooseGradePage->GetPage();
  if (!page) return;
  // Used for the first drawing and for every later refresh, since the list may be held already or
  // may arrive while the chooser is open. The notice needs an empty list as well as a failed
  // fetch, so a late failure does not hide grades that are there.
  const auto fill = [this](host::Page& shown) {
    shown.SetValue("gradeRows", gradeList);
    shown.SetValue("grades_missing", gradeList.empty() && gradesMissing_);
  };
  fill(*page);
  page->OnRefresh([fill, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) fill(*shown);
  });
  page->On("grade_close", [this] { Close(ChooseGradePage); });
  page->On("grade_pick", [this](Args arguments) {
    gradeCode = arguments[0];
    // A code that the list lacks leaves the name empty, and the form then shows its prompt.
    grade = GetGradesByCode(gradeCode).value_or("");
    Close(ChooseGradePage);
    Redraw();
  });
}

void SpringFestival::ShowChooseAdressPage() {
  RefreshPage();
  LoadAreas();
  Close(ChooseAdressPage);
  ChooseAdressPage = AdaptWindow::QuickWindow(Centered(kAddressUrl, kPopupZOrder, "ChooseAdress"));
  const auto page = ChooseAdressPage->GetPage();
  if (!page) return;
  const auto rows = [](const Value& list, std::optional<std::int64_t> chosen) {
    List out;
    for (const Value& entry : list.Items()) {
      out.emplace_back(Record{{"code", entry["code"]},
                              {"name", entry["name"]},
                              {"chosen", chosen && entry["code"] == Value(*chosen)}});
    }
    return out;
  };
  // The three lists are drawn from members alone, so the handlers below just change those members
  // and refresh. No area is marked as chosen, because picking one closes the chooser.
  page->OnRefresh([this, rows, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    shown->SetValue("areas_missing", areasMissing_ && select_page_table_province.Items().empty());
    shown->SetValue("provinceRows", rows(select_page_table_province, selected_province));
    shown->SetValue("cityRows", rows(select_page_table_city, selected_city));
    shown->SetValue("areaRows", rows(select_page_table_area, std::nullopt));
  });
  std::weak_ptr<host::Page> weak = page;
  page->On("address_close", [this] { Close(ChooseAdressPage); });
  page->On("pick_province", [this, weak](Args arguments) {
    selected_province = arguments[0].ToInteger();
    // The city and the areas belong to the former province. Left in place, they would let
    // pick_area join a district to the wrong province.
    selected_city.reset();
    select_page_table_area = {};
    GetSelectLocation("city", weak.lock());
  });
  page->On("pick_city", [this, weak](Args arguments) {
    selected_city = arguments[0].ToInteger();
    GetSelectLocation("area", weak.lock());
  });
  page->On("pick_area", [this](Args arguments) {
    // With nothing chosen, -1 is looked up instead and finds no entry. All three levels must be
    // found before anything is written, so an incomplete choice leaves the former address whole
    // and the chooser open.
    const Value* province = FindCode(select_page_table_province, selected_province.value_or(-1));
    const Value* city = FindCode(select_page_table_city, selected_city.value_or(-1));
    const Value* area = FindCode(select_page_table_area, arguments[0].ToInteger().value_or(-1));
    if (!province || !city || !area) return;
    district_code = (*area)["code"];
    address = (*province)["name"].TextOr() + (*city)["name"].TextOr() + (*area)["name"].TextOr();
    Close(ChooseAdressPage);
    Redraw();
  });
}

void SpringFestival::ShowSuccessPage() {
  Close(SuccessPage);
  SuccessPage =
      AdaptWindow::QuickWindow(Centered(kSuccessUrl, kPopupZOrder, "SpringFestivalSuccess"));
  if (const auto page = SuccessPage->GetPage()) {
    page->On("success_close", [this] { Close(SuccessPage); });
  }
}

void SpringFestival::Tip(const std::string& text) { Use<Tips>().ShowPage(text); }

void SpringFestival::Submit() {
  // If the user changed while the form was open, this empties district_code, and Check then
  // refuses the entry as incomplete instead of sending it with the former user's district.
  FollowUser();
  const auto page = page_.lock();
  if (!page) return;
  // Texts are read straight from the page, since the members may lag behind what was typed. The
  // district comes from its member, where the chooser or the saved entry put it.
  const Entry entry{.name = page->GetText("name"),
                    .tel = page->GetText("tel"),
                    .title = page->GetText("title"),
                    .declaration = page->GetText("declaration"),
                    .originality = page->GetText("originality"),
                    .district_code = district_code};
  if (const auto refusal = Check(entry)) return Tip(*refusal);
  std::weak_ptr<int> alive = alive_;
  Use<api::BaseRequest>()
      .Post("/new-year-retained-logs", Record{{"username", entry.name},
                                              {"mobile", entry.tel},
                                              {"grade", gradeCode},
                                              {"district_code", district_code},
                                              {"work_name", entry.title},
                                              {"declaration", entry.declaration},
                                              {"description", entry.originality}})
      .Done(
          [this, alive](const api::Response& response) {
            if (alive.expired()) return;
            const Value& data = response.data["data"];
            SpringFestivalList = data.IsNil() ? Value(List{}) : data;
            ShowSuccessPage();
            // SaveHome is given a record in either case: temp_data when it is one, otherwise an
            // empty one. The stored callback is passed on to it and is not called here.
            Value options = temp_data.IsRecord() ? temp_data : Value(Record{});
            Use<HomeManage>().SaveHome(&options, _successCallback);
          },
          [alive](const api::Rejection& rejection) {
            if (alive.expired()) return;
            const std::string message = rejection.response.data["message"].TextOr();
            Tip(message.empty() ? host::L("提交失败，请重试") : message);
          });
}

void SpringFestival::GetLogs() {
  std::weak_ptr<int> alive = alive_;
  // Remembers whose entry was asked for. If FollowUser switches owner_ before the answer comes,
  // the answer is dropped instead of filling the new user's form.
  const auto asked = owner_;
  Use<api::BaseRequest>()
      .Get("/new-year-retained-logs")
      .Done(
          [this, alive, asked](const api::Response& response) {
            if (alive.expired() || asked != owner_) return;
            const Value& data = response.data["data"];
            // An answer without fields means there is no saved entry to show, so the members keep
            // what they hold.
            if (data.Fields().empty()) return;
            logs = data;
            name = data["username"].TextOr();
            tel = data["mobile"].TextOr();
            gradeCode = data["grade"];
            grade = GetGradesByCode(gradeCode).value_or("");
            district_code = data["district_code"];
            title = data["work_name"].TextOr();
            declaration = data["declaration"].TextOr();
            originality = data["description"].TextOr();
            const std::int64_t code = district_code.ToInteger().value_or(0);
            if (code != 0) {
              // Integer division cuts the district code down to its parents: 123456 gives province
              // 120000 and city 123400.
              if (const auto names = GetNameByCode(code / 10000 * 10000, code / 100 * 100, code)) {
                address = (*names)[0] + (*names)[1] + (*names)[2];
              }
            }
            // What was just loaded is drawn as it is: reading the page back would put its empty
            // fields over it.
            Redraw();
          },
          [alive](const api::Rejection&) {
            if (!alive.expired()) Red("留资数据获取失败，请重试");
          });
}

std::optional<std::array<std::string, 3>> SpringFestival::GetNameByCode(
    std::int64_t province, std::int64_t city, std::int64_t district) const {
  // The schoolyard's tree when it is there, else the one this form holds.
  constexpr char kSchoolyard[] = "Mod.Lumiko.Schoolyard.GetNameByCode";
  if (Use<host::Filters>().HasFilter(kSchoolyard)) {
    const Value names = host::ApplyFilters(kSchoolyard, {province, city, district});
    // An answer that does not hold exactly three names is ignored, and the search goes on in this
    // form's own tree.
    if (names.Items().size() == 3) {
      return std::array{names.At(0).TextOr(), names.At(1).TextOr(), names.At(2).TextOr()};
    }
  }
  // Each level is searched among the children of the one found before, and a miss carries through
  // as null, so the result is all three names or none.
  const Value* p = FindCode(select_page_table_province, province);
  const Value* c = p ? FindCode((*p)["children"], city) : nullptr;
  const Value* d = c ? FindCode((*c)["children"], district) : nullptr;
  if (!d) return std::nullopt;
  return std::array{(*p)["name"].TextOr(), (*c)["name"].TextOr(), (*d)["name"].TextOr()};
}

void SpringFestival::GetGrades() {
  if (!gradeList.empty()) return;
  // This is a count and not a flag because the form and the chooser can both ask before the first
  // answer is in. Both callbacks lower it, or the repeated asking would wait forever.
  ++gradesOnTheWay_;
  std::weak_ptr<int> alive = alive_;
  Use<api::BaseRequest>()
      .Get("/dictionaries/dynamic", Record{{"type_str", "retainedUserGrades"}})
      .Done(
          [this, alive](const api::Response& response) {
            if (alive.expired()) return;
            --gradesOnTheWay_;
            gradeList = response.data["data"]["retainedUserGrades"].Items();
            gradesMissing_ = false;
            RefreshChooser(ChooseGradePage);
            // Completes a saved entry that arrived before the list: its code is known but its name
            // is still empty.
            if (grade.empty() && !gradeCode.IsNil()) {
              grade = GetGradesByCode(gradeCode).value_or("");
              Redraw();
            }
          },
          [this, alive](const api::Rejection& failure) {
            if (alive.expired()) return;
            --gradesOnTheWay_;
            api::ToastFailure(failure.response, host::L("年级信息获取失败"), "#FF0000");
            gradesMissing_ = true;
            if (const int status = failure.response.status; status == 0 || status >= 500) {
              // The chooser that says so brings them once the service is back.
              gradesAgain_.Start(
                  [this] {
                    // The list is tested as well as the flag, because of two overlapping requests
                    // one may bring the grades before the other fails and sets gradesMissing_.
                    return gradeList.empty() && gradesMissing_ && ChooseGradePage &&
                           ChooseGradePage->IsVisible();
                  },
                  [this] {
                    if (gradesOnTheWay_ == 0) GetGrades();
                  });
            }
            RefreshChooser(ChooseGradePage);
          });
}

std::optional<std::string> SpringFestival::GetGradesByCode(const Value& code) const {
  for (const Value& row : gradeList) {
    // Without the nil test, a nil code could equal a row that has no id, as both would convert to
    // an empty optional.
    if (!code.IsNil() && row["id"].ToInteger() == code.ToInteger()) return row["name"].TextOr();
  }
  return std::nullopt;
}

void SpringFestival::GetSelectLocation(std::string_view which,
                                       const std::shared_ptr<host::Page>& page) {
  if (which == "city" && selected_province) {
    const Value* province = FindCode(select_page_table_province, *selected_province);
    // A province that is not in the tree gives an empty value, so the chooser shows no cities
    // instead of those of the former choice. An unknown word, or a missing choice one level up,
    // changes nothing and skips the refresh.
    select_page_table_city = province ? (*province)["children"] : Value();
  } else if (which == "area" && selected_city) {
    const Value* city = FindCode(select_page_table_city, *selected_city);
    select_page_table_area = city ? (*city)["children"] : Value();
  } else {
    return;
  }
  if (page) page->Refresh(0ms);
}

void SpringFestival::RefreshChooser(const std::optional<AdaptWindow>& chooser) {
  if (!chooser) return;
  if (const auto page = chooser->GetPage()) page->Refresh(0ms);
}

void SpringFestival::Redraw() {
  if (const auto page = page_.lock()) page->Refresh(kRedrawAfter);
}

// Meant for the moment before a chooser opens, while the page holds the newest text. After members
// were set from an answer or a pick, use Redraw, since reading back would undo them. Grade and
// address are not read, as they are chosen and not typed.
void SpringFestival::RefreshPage() {
  const auto page = page_.lock();
  if (!page) return;
  // Everything typed so far, not the idea text alone, survives the redraw.
  name = page->GetText("name");
  tel = page->GetText("tel");
  title = page->GetText("title");
  declaration = page->GetText("declaration");
  originality = page->GetText("originality");
  Redraw();
}

}  // namespace tovimar::lumiko
