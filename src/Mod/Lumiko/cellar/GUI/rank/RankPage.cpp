/*
 * Builds the ranking board and the stand-to-end page: it asks the service for a ranking, turns the
 * answer into plain rows and hands them to an HTML page as named values. ShowPage blocks for the
 * answer, stores it with Take and then opens the window; later presses change `choice_` and go
 * through Reload. Fill reads only the members, so these have to be set before the page is
 * refreshed. The stand-to-end page keeps its own window, rows and flags and gets its answers
 * without blocking. Answers that come in later check `alive_` first, since the RankPage may be
 * gone by then.
 */
#include "Mod/Lumiko/cellar/GUI/rank/RankPage.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/RankEntries.h"
#include "engine/core/Log.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "RankPage";
constexpr int kZorder = 21;
constexpr std::int64_t kDay = 86400;

struct Subject {
  const char* code;
  const char* text;
};
constexpr std::array<Subject, 6> kSubjects = {
    {{"1", "国学"}, {"2", "思维"}, {"3", "语言"}, {"13", "科学"}, {"12", "人文"}, {"10", "编程"}}};
constexpr std::array<Subject, 3> kGames = {
    {{"parkour", "单词跑酷营"}, {"monopoly", "山河游学营"}, {"standtoend", "站到最后"}}};

// Used as the own row when a ranking did come but holds no entry of the user; a ranking that
// failed gets no own row at all.
Record Placeholder() {
  return Record{{"name", "---"}, {"score", "---"}, {"rank", host::L("未上榜")}};
}

/// The rows and own row of an answer, the value of each entry made by `score`.
RankPage::Lists Read(const api::Response& answer, bool schools,
                     const std::function<Value(const Value&)>& score,
                     const std::function<std::string(const Value&)>& name) {
  RankPage::Lists lists;
  // Success needs code 200 in the body and a list in `data`; the HTTP status is not looked at
  // here. Status 200 with another code in the body is therefore still a missing ranking.
  if (answer.data["code"].ToInteger() != 200 || !answer.data["data"].IsList()) {
    log::Warn(kTag, "{} failed: {} {}", answer.config.url, answer.status, answer.data.ToString());
    lists.missing = true;
    return lists;
  }
  const rank::Ranking ranking = schools ? rank::Schools(answer.data["data"].Items())
                                        : rank::TopPlaces(answer.data["data"].Items());
  // `name` and `score` get the raw entry because each kind of ranking keeps them under other
  // fields, while the position comes from the ranking itself.
  for (const rank::Placed& row : ranking.rows) {
    Record shown{{"name", name(row.entry)},
                 {"score", score(row.entry)},
                 {"rank", static_cast<std::int64_t>(row.position)}};
    // Copied only when the entry has one, so rows of rankings without a game carry no nil field.
    if (!row.entry["game_id"].IsNil()) shown.Set("game_id", row.entry["game_id"]);
    lists.rows.emplace_back(std::move(shown));
  }
  // The user's entry can be present without being among those listed. Name and score are then
  // still shown, but the rank is the text 未上榜 instead of a position.
  if (ranking.own) {
    const Value rank = ranking.ownListed ? Value(static_cast<std::int64_t>(ranking.own->position))
                                         : Value(host::L("未上榜"));
    lists.own.emplace_back(Record{
        {"name", name(ranking.own->entry)}, {"score", score(ranking.own->entry)}, {"rank", rank}});
  } else {
    lists.own.emplace_back(Placeholder());
  }
  return lists;
}

std::string Nickname(const Value& entry) { return entry["user"]["nickname"].TextOr(); }

}  // namespace

/// A ranking's request and how its answer is read.
struct RankPage::Query {
  api::RequestConfig config;
  bool schools = false;
  std::function<Value(const Value&)> score;
  // Fits entries that belong to a user; SchoolRanks replaces it, as its entries carry the name
  // directly.
  std::function<std::string(const Value&)> name = Nickname;

  // Accepts failed answers too. Status 503 with an unusable body gives missing and lost, so Take
  // goes on asking; status 404 with such a body gives missing alone, and Take does not ask again.
  RankPage::Lists From(const api::Response& answer) const {
    RankPage::Lists lists = Read(answer, schools, score, name);
    lists.lost = answer.status == 0 || answer.status >= 500;
    return lists;
  }
  /// Blocks until the answer, as the page's openings and choices do.
  RankPage::Lists Wait() const { return From(Use<api::BaseRequest>().RequestAndWait(config)); }
};

namespace {

// The range travels in the address itself: id 13 with range 2 asks "/user-exps/ranks/13?friend=1",
// with range 1 just "/user-exps/ranks/13".
RankPage::Query SubjectRanks(const Value& id, int range) {
  return {.config = {.url = "/user-exps/ranks/" + id.TextOr() + (range == 2 ? "?friend=1" : "")},
          .score = [](const Value& entry) -> Value {
            return entry["current_level"].TextOr() + host::L("级");
          }};
}

/// The score ranks of a game or a time-limited activity, `query` naming which.
RankPage::Query ScoreRanks(Record query, int range) {
  // `query` is this function's own copy, so adding the friend filter leaves the caller's record
  // alone. With range 1 the field is absent, not 0.
  if (range == 2) query.Set("friend", 1);
  return {.config = {.url = "/game-scores/ranks", .query = query},
          .score = [](const Value& entry) { return entry["score"]; }};
}

// Picks address and score field together: "week" reads `weekly_activity` from
// "/schools/rank/week". Another type gives nullopt before it can become part of an address, and
// callers turn that into empty lists that do not count as missing.
std::optional<RankPage::Query> SchoolRanks(const std::string& type) {
  if (type != "week" && type != "total") return std::nullopt;
  const std::string field = type == "week" ? "weekly_activity" : "total_activity";
  return RankPage::Query{.config = {.url = "/schools/rank/" + type},
                         .schools = true,
                         .score = [field](const Value& entry) -> Value {
                           return rank::DigitalProcessing(entry[field]);
                         },
                         .name = [](const Value& entry) { return entry["name"].TextOr(); }};
}

// Does nothing once the page is gone, so late answers can call it without checking first.
void Refresh(const std::weak_ptr<host::Page>& page) {
  if (const auto shown = page.lock()) shown->Refresh(0ms);
}

}  // namespace

void RankPage::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  // The filters look the RankPage up when they are called instead of capturing one, and `owner`
  // keeps the registrations.
  owner.Keep(filters.AddFilter("Mod.Lumiko.RankPage.ShowPage", [](Args arguments) {
    Use<RankPage>().ShowPage(arguments[0], arguments[1]);
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.RankPage.ShowStandToEndPage",
                               [] { Use<RankPage>().ShowStandToEndPage(); }));
}

void RankPage::InitParams() {
  // The four window records are built on the first opening and reused; their keys are the names
  // ShowPage gives to Open, where `params.at` throws on an unknown one.
  if (!params.empty()) return;
  for (const char* key : {"subject", "game", "activity", "schoolyard"}) {
    params[key] = ShowRecord::FullCanvas(fmt::format("Mod/Lumiko/cellar/GUI/rank/{}.html", key),
                                         kZorder, "RankPage");
  }
}

RankPage::Lists RankPage::GetSubjectItem(const Value& id, int range) {
  return SubjectRanks(id, range).Wait();
}

RankPage::Lists RankPage::GetGameItem(const Value& id, int range) {
  return ScoreRanks({{"game_name", id}, {"game_limited_time_rank_config_id", 0}}, range).Wait();
}

RankPage::Lists RankPage::GetActivityItem(const Value& id, int range, const Value& activity_id) {
  return ScoreRanks({{"game_id", id}, {"game_limited_time_rank_config_id", activity_id}}, range)
      .Wait();
}

// A type other than the two known ones sends no request and gives empty lists with `missing`
// false.
RankPage::Lists RankPage::GetSchoolyardItem(const std::string& type) {
  const auto query = SchoolRanks(type);
  return query ? query->Wait() : Lists{};
}

void RankPage::GetActivityLists() {
  if (activity_navig) return;
  // Set before the request goes out, since having a value is what marks the list as asked for.
  // Until the answer comes, and after a failure, it is an empty list, which ShowPage takes as no
  // activity.
  activity_navig = List();
  // `alive_` is held by this object, so the weak pointer expires with it and the answer can tell
  // whether `this` may still be used.
  std::weak_ptr<int> alive = alive_;
  // Reads `page_` when called, not now, so a board opened after the request was sent is the one
  // refreshed.
  const auto refresh = [this] { Refresh(page_); };
  api::Send({.url = "/game-scores/limited-time-lists"},
            [this, alive, refresh](const api::Response& answer) {
              if (alive.expired()) return;
              if (answer.status != 200 || !answer.data["data"].IsList()) {
                // The service's own message is preferred for the notice; the fixed text is used
                // only when it gave none.
                const std::string message = answer.data["message"].TextOr();
                api::ToastFailure(message.empty() ? host::L("获取活动列表失败") : message,
                                  host::kNoticeGreen);
                ShowActivityNavig = 0;
                return refresh();
              }
              ShowActivityNavig = 0;
              List lists;
              for (const Value& entry : answer.data["data"].Items()) {
                // `index` counts from 1, as the size is read before the entry is added. The page
                // sends this number back in "choose" and ShownQuery uses it to find the activity.
                lists.emplace_back(Record{{"title", entry["activity_name"]},
                                          {"id", entry["id"]},
                                          {"game_id", entry["game_id"]},
                                          {"index", static_cast<std::int64_t>(lists.size() + 1)}});
              }
              activity_navig = lists;
              // An empty list is a good answer, but the page then gets no activity switch.
              if (!lists.empty()) ShowActivityNavig = 1;
              refresh();
            });
}

std::string RankPage::GetIconPathBySchoolyard(std::string_view name) {
  return atlas::GetIconUrl("schoolyard", name);
}

// Starts a board from scratch: the old window is closed and the choices go back to their defaults
// before the new ranking is asked for. The call blocks until that ranking has come, and the window
// opens only after it.
void RankPage::ShowPage(const Value& PageIndex, const Value& bShow) {
  InitParams();
  GetActivityLists();
  // `ui` is emptied before the window is closed, so code that runs during the closing already
  // finds no open board.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  // Only an explicit false hides the switcher; the default argument leaves it shown.
  bForceHide = bShow == Value(false);
  pi = PageIndex;
  choice_ = {};
  Lists lists;
  std::string key;
  switch (PageIndex.ToInteger().value_or(0)) {
    case 1:
      key = "subject";
      // The first ranking of each board is asked for with literal values that must match the
      // defaults in `Choice`. Fill marks the selected entry from `choice_`, so a different value
      // here would show one ranking under the name of another.
      lists = GetSubjectItem(1, 1);
      break;
    case 2:
      key = "game";
      lists = GetGameItem("parkour", 1);
      break;
    case 3: {
      // Only with an activity: the page offers this one only then.
      if (!activity_navig || activity_navig->empty()) return;
      key = "activity";
      const Value& first = activity_navig->front();
      lists = GetActivityItem(first["game_id"], 1, first["id"]);
      break;
    }
    case 4:
      key = "schoolyard";
      lists = GetSchoolyardItem("week");
      break;
    default:
      return;
  }
  // The lists go in before Open, because Open ends with a Fill that reads them.
  Take(std::move(lists));
  Open(key);
}

// `key` selects the window record and stays in `shown_`, which Fill, "choose" and ShownQuery use
// to tell which board is open.
void RankPage::Open(const std::string& key) {
  shown_ = key;
  ui = AdaptWindow::QuickWindow(params.at(key));
  const auto page = ui->GetPage();
  if (!page) return;
  // Kept as a weak pointer, so refreshes that come after the window has closed find nothing to do.
  page_ = page;
  const std::weak_ptr<host::Page> weak = page;
  page->On("rank_close", [this] {
    if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  });
  // Passing `!bForceHide` carries the setting over to the next board: opened with the switcher
  // hidden, `bForceHide` is true, false is passed on, and it stays hidden.
  page->On("show_rank", [this](Args arguments) { ShowPage(arguments[0], !bForceHide); });
  page->On("choose", [this](Args arguments) {
    const std::string picked = arguments[0].TextOr();
    if (shown_ == "subject") choice_.subject = picked;
    if (shown_ == "game") choice_.game = picked;
    // For activities the picked value is the 1-based index from GetActivityLists. Text that is not
    // a number counts as 1; a number outside the list is stored as it is and turned away by
    // ShownQuery.
    if (shown_ == "activity") choice_.activity = arguments[0].ToInteger().value_or(1);
    if (shown_ == "schoolyard") choice_.period = picked;
    Reload();
  });
  page->On("range", [this](Args arguments) {
    // Every value but 2 falls back to the world range, so `range` is 1 or 2.
    choice_.range = arguments[0].ToInteger() == 2 ? 2 : 1;
    Reload();
  });
  page->On("show_stand_to_end", [this] { ShowStandToEndPage(); });
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  Fill(*page);
}

// Builds the request for what is shown right now from `shown_` and `choice_`, for Reload as well
// as for the repeated asking in Take. Nullopt means that there is nothing to ask.
std::optional<RankPage::Query> RankPage::ShownQuery() const {
  if (shown_ == "subject") return SubjectRanks(choice_.subject, choice_.range);
  if (shown_ == "game") {
    return ScoreRanks({{"game_name", choice_.game}, {"game_limited_time_rank_config_id", 0}},
                      choice_.range);
  }
  if (shown_ == "schoolyard") return SchoolRanks(choice_.period);
  // The index counts from 1 and the vector from 0, so both ends are checked: with three
  // activities, 1 reads element 0, while 0 and 4 give no query.
  if (shown_ == "activity" && activity_navig && choice_.activity >= 1 &&
      choice_.activity <= activity_navig->size()) {
    const Value& activity = (*activity_navig)[choice_.activity - 1];
    return ScoreRanks(
        {{"game_id", activity["game_id"]}, {"game_limited_time_rank_config_id", activity["id"]}},
        choice_.range);
  }
  return std::nullopt;
}

// Blocks the caller until the answer is there. Without a query the board is emptied and shown as
// having no rows, not as missing.
void RankPage::Reload() {
  const auto query = ShownQuery();
  Take(query ? query->Wait() : Lists{});
  Refresh(page_);
}

void RankPage::Take(Lists lists) {
  // Makes the answer of a repeated request that is still under way outdated, as newer lists have
  // just arrived. With `asked_` at 5, that request takes 6; a choice made meanwhile raises it to
  // 7, and the answer carrying 6 is dropped.
  ++asked_;
  userinfo = std::move(lists.rows);
  myinfo = std::move(lists.own);
  missing_ = lists.missing;
  if (!lists.lost) return listAgain_.Stop();
  // The board that says that its ranking found no service asks for it again by itself while it
  // is open, without waiting: the client goes on meanwhile.
  listAgain_.Start([this] { return missing_ && ui && ui->IsVisible(); },
                   [this] {
                     // Built anew for each request, so it follows the board and choice of the
                     // moment.
                     const auto query = ShownQuery();
                     if (!query) return listAgain_.Stop();
                     if (askingAgain_) return;
                     askingAgain_ = true;
                     std::weak_ptr<int> alive = alive_;
                     api::Send(query->config,
                               [this, alive, query, asked = ++asked_](const api::Response& answer) {
                                 if (alive.expired()) return;
                                 // Cleared before the checks below, since an outdated answer also
                                 // ends the request; otherwise no other would be sent.
                                 askingAgain_ = false;
                                 // A choice or an opening since then has asked for its own.
                                 if (asked != asked_ || !missing_) return;
                                 Lists lists = query->From(answer);
                                 // Still no service: nothing changes and the asking goes on. A
                                 // refusal is not lost, so it passes to Take, which stops the
                                 // asking.
                                 if (lists.missing && lists.lost) return;
                                 Take(std::move(lists));
                                 Refresh(page_);
                               });
                   });
}

// Sends the complete state each time, so a refresh needs no knowledge of what changed. The choices
// come from the fixed tables or the activity list, the rows from the last Take.
void RankPage::Fill(host::Page& page) const {
  List choices;
  const auto add = [&](const std::string& value, const std::string& text, bool selected) {
    choices.emplace_back(Record{{"value", value}, {"text", text}, {"selected", selected}});
  };
  if (shown_ == "subject") {
    for (const Subject& subject : kSubjects)
      add(subject.code, host::L(subject.text), choice_.subject == subject.code);
  } else if (shown_ == "game") {
    for (const Subject& game : kGames)
      add(game.code, host::L(game.text), choice_.game == game.code);
  } else if (shown_ == "activity" && activity_navig) {
    for (const Value& activity : *activity_navig) {
      add(activity["index"].TextOr(), activity["title"].TextOr(),
          activity["index"].ToInteger() == static_cast<std::int64_t>(choice_.activity));
    }
  } else if (shown_ == "schoolyard") {
    add("week", host::L("周活跃"), choice_.period == "week");
    add("total", host::L("总活跃"), choice_.period == "total");
  }
  List rows;
  for (const Value& row : userinfo) {
    rows.emplace_back(Record{{"rank", row["rank"].TextOr()},
                             {"name", row["name"].TextOr()},
                             {"score", row["score"].TextOr()}});
  }
  const Value own = myinfo.empty() ? Value() : myinfo.front();
  page.SetValues({{"page_key", shown_},
                  {"choiceRows", choices},
                  {"userRows", rows},
                  {"no_rows", rows.empty() && !missing_},
                  {"rows_missing", missing_},
                  {"show_navig", !bForceHide},
                  {"show_activity", ShowActivityNavig == 1},
                  {"world_range", choice_.range == 1},
                  {"has_range", shown_ != "schoolyard"},
                  {"my_rank", own["rank"].TextOr()},
                  {"my_name", own["name"].TextOr()},
                  {"my_score", own["score"].TextOr()}});
}

void RankPage::ShowStandToEndPage() {
  if (STEUI) std::exchange(STEUI, std::nullopt)->CloseWindow();
  // Rows of an earlier opening have to go, also because GetRankTable takes filled rows as a day
  // already shown and would then keep quiet about a failure.
  StandtoendRank.clear();
  STEUI = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kStandToEndPage, kZorder, "StandToEnd"));
  const auto page = STEUI->GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  page->On("ste_close", [this] {
    if (STEUI) std::exchange(STEUI, std::nullopt)->CloseWindow();
  });
  // The day lit is the day of the rounds listed: it changes with the answer, so a press that
  // finds another under way, or no service, leaves both as they were.
  page->On("ste_day", [this, weak](Args arguments) { GetRankTable(arguments[0], weak); });
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) FillStandToEnd(*shown);
  });
  choice_.day = 1;
  ste_show_empty_content = false;
  steMissing_ = false;
  // Gives the page its empty state at once; the rows follow when the answer to the request below
  // arrives.
  FillStandToEnd(*page);
  GetRankTable(1, weak);
}

void RankPage::FillStandToEnd(host::Page& page) const {
  List rows;
  for (const Value& row : StandtoendRank) {
    rows.emplace_back(Record{{"rank", row["rank"].TextOr()},
                             {"name", row["name"].TextOr()},
                             {"round", row["round"].TextOr()}});
  }
  page.SetValues({{"steRows", rows},
                  {"ste_empty", ste_show_empty_content && !steMissing_},
                  {"ste_missing", steMissing_},
                  {"ste_today", choice_.day != 2}});
}

void RankPage::GetRankTable(const Value& choose_index, const std::weak_ptr<host::Page>& page) {
  // One request at a time. A page opened while one is under way sends none of its own and gets the
  // result of the running one.
  if (is_get_sterank_info) return;
  const auto which = choose_index.ToNumber();
  if (!which) return;
  is_get_sterank_info = true;
  // Only 2 goes back a day, by 86400 seconds; any other number asks for today. The date is then
  // written in local time.
  const std::int64_t when = UnixTime() - (*which == 2 ? kDay : 0);
  const std::string date = FormatTime("%Y-%m-%d", ToLocalTime(when));
  std::weak_ptr<int> alive = alive_;
  api::Send(
      {.url = "/custom-questions/pass-count-rank", .query = Record{{"date", date}}},
      [this, alive, page, day = static_cast<std::int64_t>(*which)](const api::Response& answer) {
        if (alive.expired()) return;
        is_get_sterank_info = false;
        // A page opened again while this was under way shows what it brings.
        std::weak_ptr<host::Page> shown = page;
        if (shown.expired() && STEUI) shown = STEUI->GetPage();
        if (answer.status < 200 || answer.status > 299) {
          // The rows of the day shown stay; with none shown yet the page says so.
          if (StandtoendRank.empty() && !ste_show_empty_content) {
            steMissing_ = true;
            Refresh(shown);
            // The open page that says so brings the day lit once the service is back; a refusal
            // would be given again.
            if (answer.status != 0 && answer.status < 500) return steAgain_.Stop();
            steAgain_.Start([this] { return steMissing_ && STEUI && STEUI->IsVisible(); },
                            [this] {
                              if (STEUI) GetRankTable(choice_.day, STEUI->GetPage());
                            });
          }
          return;
        }
        // The day is taken from the request that was answered, not from the last press, so the lit
        // day and the rows always belong together.
        choice_.day = day == 2 ? 2 : 1;
        steMissing_ = false;
        steAgain_.Stop();
        StandtoendRank.clear();
        for (const Value& entry : answer.data["data"].Items()) {
          StandtoendRank.emplace_back(
              Record{{"rank", static_cast<std::int64_t>(StandtoendRank.size() + 1)},
                     {"name", entry["user"]["nickname"].TextOr()},
                     {"round", entry["question_round"]}});
        }
        // Set even when no page is left, so that the next failure check sees whether a day was
        // answered.
        ste_show_empty_content = StandtoendRank.empty();
        if (shown.expired()) return;
        Timer::After(100ms, [shown] { Refresh(shown); }).Detach();
      });
}

}  // namespace tovimar::lumiko
