/*
 * Turns a course award into gold toasts and running totals, and the end of a course into a page
 * that shows those totals. StaticInit hooks ShowPage to a filter; ShowPage keeps the award in
 * `data`, which the other methods read instead of taking it as an argument, so it has to be set
 * and sorted before lines or totals are built. Toasts then run from `onceAward` and `infoIndex` on
 * one timer, while `allAward` and `allProps` wait for Show on another. Show empties both totals,
 * so the next course starts from nothing.
 */
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "TaskSettlement";
constexpr char kTotalName[] = "澜苔经验";
constexpr char kGold[] = "#FFD700";
constexpr char kTexture[] = "lumiko/image/textures/task_settlement/task_settlement.png";

// SubjectUrl appends the second string unchanged to the path of the subjects sheet, so it has to
// keep its leading #.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kSubjectIcons = {{
    {"国学", "#161 49 69 83"},
    {"语言", "#256 56 75 68"},
    {"思维", "#381 49 72 87"},
    {"物理", "#503 72 75 60"},
    {"生物", "#618 57 71 75"},
    {"化学", "#742 57 62 71"},
    {"科学", "#834 57 86 71"},
    {"编程", "#36 180 79 76"},
    {"历史", "#149 185 73 66"},
}};

double Number(const Value& value, double fallback = 0) {
  return value.ToNumber().value_or(fallback);
}

std::string Text(const Value& value) { return value.IsNil() ? std::string() : value.ToString(); }

// Rounds half up to a whole percent: 0.256 becomes 25.6 + 0.5, floored to "26%", and 1.3 is
// clamped to "100%".
std::string Percent(double fraction) {
  // This comes before the clamp, which lets a NaN through, and converting a NaN to an integer is
  // undefined. A next_exp of 0 leads here and reads "0%".
  if (!std::isfinite(fraction)) return "0%";
  return fmt::format(
      "{}%", static_cast<std::int64_t>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100 + 0.5)));
}

std::string Bar(double fraction) { return "width: " + Percent(fraction); }

/// The levels gained, or the progress within the level.
std::string Gain(double levelsUp, double fraction) {
  // Levels win over progress: 2 levels gained read "升级 +2" whatever the fraction, while 0 levels
  // at 0.4 read "40%".
  if (levelsUp > 0) return host::L("升级 +{}", static_cast<std::int64_t>(levelsUp));
  return Percent(fraction);
}

}  // namespace

void TaskSettlement::StaticInit(Lifetime& owner) {
  // Argument 0 is the award and argument 1 tells whether the course has ended. The award is
  // returned as it came, so the filter's value stays the same.
  owner.Keep(Use<host::Filters>().AddFilter("TaskSettlement.ShowPage", [this](Args arguments) {
    ShowPage(arguments[0], arguments[1].IsTruthy());
    return arguments[0];
  }));
}

void TaskSettlement::ShowPage(const Value& given, bool end) {
  data = given;
  ifEnd = end;
  log::Info(kTag, "award {}", data.ToString());
  // Called for its effect on `data`, not for its result: the lines and totals built below read the
  // props in the sorted order it leaves there.
  GetProps();
  onceAward = GetOnceAward();
  infoIndex = 0;
  // With totals already held, the ending call only schedules the page: its own award is neither
  // added nor toasted, and toasts still waiting are dropped. Without totals it goes on like an
  // ordinary award.
  if (ifEnd && allAward) {
    endTimer_ = Timer::After(kTotalsAfter, lifetime_.Bind([this] { Show(); }));
    timer = {};
    onceAward.clear();
    return;
  }
  AddUpAaward();
  timer = {};
  onceAward = GetOnceAward();
  infoIndex = 0;
  // The first line shows at once and the timer brings the rest: three lines appear at 0, 1200 and
  // 2400 ms. A single line needs no timer, and by the check below ShowInfo has already emptied the
  // list.
  if (!onceAward.empty()) ShowInfo();
  if (onceAward.size() >= 2) {
    timer = Timer::Every(kLineEvery, lifetime_.Bind([this] { ShowInfo(); }));
  }
}

void TaskSettlement::Show() {
  ClickStatistics::TrackRow(41);
  const auto window = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 31, "TaskSettlement"));
  if (const auto page = window.GetPage()) {
    const Record user = GetUserInfo();
    // Without totals the page gets the defaults: zeros, a progress of "0/1" and no subject.
    const Totals totals = allAward.value_or(Totals{});
    List props;
    for (const auto& [id, prop] : allProps.value_or(std::map<std::int64_t, PropTotal>{})) {
      props.emplace_back(Record{{"prop_id", id},
                                {"prop_name", prop.prop_name},
                                {"prop_icon_url", prop.prop_icon_url},
                                {"prop_num", prop.prop_num}});
    }
    // What the page shows is taken now: the totals go right after.
    page->SetValues(
        {{"nickname", user["nickname"]},
         {"avatar_url", user["avatar_url"]},
         {"avatar_frame_url", user["avatar_frame_url"]},
         {"total_exp", totals.totalExp},
         {"total_level", totals.exp.totalLv},
         {"total_level_up", totals.exp.totalLvUp},
         {"total_progress", fmt::format("{}/{}", totals.exp.totalCur, totals.exp.totalNext)},
         {"total_percent", Percent(totals.exp.totalPer)},
         {"subject_name", totals.subjectName},
         {"subject_url", totals.subjectUrl},
         {"subject_exp", totals.subjectExp},
         {"subject_level", totals.exp.subjectLv},
         {"subject_level_up", totals.exp.subjectLvUp},
         {"subject_percent", Percent(totals.exp.subjectPer)},
         {"has_subject", !totals.subjectName.empty()},
         {"total_bar", Bar(totals.exp.totalPer)},
         {"subject_bar", Bar(totals.exp.subjectPer)},
         {"total_gain", Gain(totals.exp.totalLvUp, totals.exp.totalPer)},
         {"subject_gain", Gain(totals.exp.subjectLvUp, totals.exp.subjectPer)},
         {"propRows", std::move(props)}});
  }
  // Dropped even when the window gave no page, so that old totals never run into the next course.
  allAward.reset();
  allProps.reset();
}

void TaskSettlement::Clear() {
  // The pending page has to be stopped as well as the totals dropped, or it would still open and
  // show zeros. `infoIndex` can stay: ShowInfo returns on an empty list, and ShowPage sets it to 0
  // before showing a line.
  endTimer_.Stop();
  timer = {};
  allAward.reset();
  allProps.reset();
  onceAward.clear();
}

Record TaskSettlement::GetUserInfo() const {
  const auto& info = Use<host::UserRecord>().info;
  const Value user = info ? *info : Value();
  // An empty string counts as missing, so a user without a picture gets the default from the
  // page's own texture.
  const auto orDefault = [&](std::string_view field, std::string_view fallback) {
    const std::string given = user[field].TextOr();
    return given.empty() ? std::string(fallback) : given;
  };
  return {{"nickname", user["nickname"].TextOr()},
          {"avatar_url", orDefault("avatar_url", fmt::format("{}#97 1246 124 126", kTexture))},
          {"avatar_frame_url",
           orDefault("avatar_frame_url", fmt::format("{}#280 1238 134 134", kTexture))}};
}

std::string TaskSettlement::SubjectUrl(std::string_view name) {
  for (const auto& [subject, rectangle] : kSubjectIcons) {
    // The name has to match exactly: "物理" gives "lumiko/image/textures/subjects/subjects.png#503
    // 72 75 60".
    if (subject == name)
      return fmt::format("lumiko/image/textures/subjects/subjects.png{}", rectangle);
  }
  return {};
}

// Gives each field a usable shape whatever the award held: numbers fall back to 0, props to an
// empty list and the level infos to empty records.
Record TaskSettlement::GetSubjectInfo() const {
  const Value& totalLevel = data["total_level_info"];
  const Value& subjectLevel = data["subject_level_info"];
  return {{"total_exp", Number(data["total_exp"])},
          {"subject_exp", Number(data["subject_exp"])},
          {"subject_name", data["subject_name"]},
          {"props", data["props"].IsList() ? data["props"] : Value(List{})},
          {"subject_url", SubjectUrl(data["subject_name"].TextOr())},
          {"total_level_info", totalLevel.IsRecord() ? totalLevel : Value(Record{})},
          {"subject_level_info", subjectLevel.IsRecord() ? subjectLevel : Value(Record{})}};
}

List TaskSettlement::GetProps() {
  List props = data["props"].Items();
  // Pairs of id and count (5, 2), (3, 9), (5, 1) come out as (3, 9), (5, 1), (5, 2). A missing id
  // or count sorts as 0.
  std::ranges::stable_sort(props, [](const Value& a, const Value& b) {
    const double idA = Number(a["prop_id"]);
    const double idB = Number(b["prop_id"]);
    if (idA != idB) return idA < idB;
    return Number(a["prop_num"]) < Number(b["prop_num"]);
  });
  if (data.IsRecord()) {
    Record sorted = data.Fields();
    // An award without props is not given an empty list.
    if (!data["props"].IsNil()) sorted.Set("props", props);
    data = std::move(sorted);
  }
  return props;
}

TaskSettlement::ExpInfo TaskSettlement::GetExpinfo() const {
  const Value& total = data["total_level_info"];
  const Value& subject = data["subject_level_info"];
  ExpInfo info;
  info.totalCur = Number(total["current_exp"]);
  // A missing threshold counts as 1, so the division below gives 0 for an empty award; 30 of 120
  // gives 0.25. A threshold sent as 0 gives a value that is not finite, which Percent turns into
  // "0%".
  info.totalNext = Number(total["next_exp"], 1);
  info.totalLvUp = Number(total["level_up"]);
  info.totalLv = Number(total["current_level"]);
  info.totalPer = info.totalCur / info.totalNext;
  info.subjectCur = Number(subject["current_exp"]);
  info.subjectNext = Number(subject["next_exp"], 1);
  info.subjectLvUp = Number(subject["level_up"]);
  info.subjectLv = Number(subject["current_level"]);
  info.subjectPer = info.subjectCur / info.subjectNext;
  return info;
}

// The order here is the order of the toasts: total experience, total levels, subject experience,
// subject levels, then props. Amounts of 0 or less make no line.
std::vector<TaskSettlement::Line> TaskSettlement::GetOnceAward() const {
  std::vector<Line> lines;
  const ExpInfo exp = GetExpinfo();
  const std::string subject = Text(data["subject_name"]);
  if (const double amount = Number(data["total_exp"]); amount > 0) {
    lines.push_back({kTotalName, amount, LineType::totalExp});
  }
  if (exp.totalLvUp > 0) lines.push_back({kTotalName, exp.totalLvUp, LineType::totalLvUp});
  if (const double amount = Number(data["subject_exp"]); amount > 0) {
    lines.push_back({subject, amount, LineType::subjectExp});
  }
  if (exp.subjectLvUp > 0) lines.push_back({subject, exp.subjectLvUp, LineType::subjectLvUp});
  for (const Value& prop : data["props"].Items()) {
    if (const double count = Number(prop["prop_num"]); count > 0) {
      lines.push_back({Text(prop["prop_name"]), count, LineType::prop});
    }
  }
  return lines;
}

// Levels gained do not count here, and a list of props counts even if its amounts are 0.
bool TaskSettlement::GivesSomething() const {
  return Number(data["total_exp"]) > 0 || Number(data["subject_exp"]) > 0 ||
         !data["props"].Items().empty();
}

void TaskSettlement::AddProps(bool toTotals) {
  // False starts the map afresh for a first award; true adds to the map that is there.
  if (!toTotals || !allProps) allProps.emplace();
  // Counts of one id are added in the first award as in the later ones.
  for (const Value& prop : data["props"].Items()) {
    const auto id = static_cast<std::int64_t>(Number(prop["prop_id"]));
    // Name and icon come from the first prop seen with an id; later ones only add their count, so
    // id 7 with 2 and then 3 ends as one row of 5.
    auto [entry, added] =
        allProps->try_emplace(id, PropTotal{.prop_num = 0,
                                            .prop_name = Text(prop["prop_name"]),
                                            .prop_icon_url = Text(prop["prop_icon_url"])});
    entry->second.prop_num += Number(prop["prop_num"]);
  }
}

void TaskSettlement::AddUpAaward() {
  const ExpInfo exp = GetExpinfo();
  if (!allAward) {
    // An ending award that gives nothing starts no totals.
    if (ifEnd && !GivesSomething()) return;
    allAward = Totals{.totalExp = Number(data["total_exp"]),
                      .subjectExp = Number(data["subject_exp"]),
                      .subjectName = Text(data["subject_name"]),
                      .subjectUrl = SubjectUrl(data["subject_name"].TextOr()),
                      .exp = exp};
    AddProps(false);
    return;
  }
  Totals& totals = *allAward;
  totals.totalExp += Number(data["total_exp"]);
  totals.subjectExp += Number(data["subject_exp"]);
  // Levels gained are summed, but level and progress are a state, so the latest award's replace
  // the earlier ones. The sums have to be taken before `exp` is overwritten: gains of 1 and then 2
  // give 3, next to the second award's level.
  const double totalLvUp = totals.exp.totalLvUp + exp.totalLvUp;
  const double subjectLvUp = totals.exp.subjectLvUp + exp.subjectLvUp;
  totals.exp = exp;
  totals.exp.totalLvUp = totalLvUp;
  totals.exp.subjectLvUp = subjectLvUp;
  AddProps(true);
}

std::string TaskSettlement::infoFormat(const Line& line) {
  // The fraction is cut, not rounded: 12.7 shows as 12.
  const auto whole = static_cast<std::int64_t>(line.num);
  switch (line.type) {
    case LineType::totalExp:
    case LineType::prop:
      return host::L("您获得了{}{}", whole, line.name);
    case LineType::totalLvUp:
      return host::L("恭喜您升级啦！");
    case LineType::subjectExp:
      return host::L("您获得了{}{}积分", whole, line.name);
    case LineType::subjectLvUp:
      return host::L("恭喜您<{}>升级啦！", line.name);
  }
  return {};
}

void TaskSettlement::ShowInfo() {
  if (infoIndex >= onceAward.size()) return;
  curInfo = onceAward[infoIndex];
  // Each toast lasts 1000 ms and the next comes after 1200 ms, so two lines of one award do not
  // overlap.
  host::GameLogic::AddBBS(
      {.id = kTag, .text = infoFormat(*curInfo), .duration = 1000ms, .color = kGold});
  // The last line ends the run itself. `curInfo` is a copy and outlives the cleared list.
  if (++infoIndex >= onceAward.size()) {
    timer = {};
    onceAward.clear();
    infoIndex = 0;
  }
}

}  // namespace tovimar::lumiko
