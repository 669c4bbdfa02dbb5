#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "host/code/CodeAPI.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "TaskSystem";
constexpr char kFilter[] = "TaskSystemList";
/// How often the lists are asked for while a report went unheard and the service stays away.
constexpr std::chrono::seconds kReloadEvery{30};
/// How often an open page asks for lists that found no service.
constexpr std::chrono::seconds kPageAsksEvery{10};

constexpr std::array<TaskSystem::JumpRow, 7> kWorldId = {{
    {"澜苔大厅-大门(学府入口)", 1, "gate", 1},
    {"体系区", 15855, "teach", 2},
    {"专题区", 15857, "topic", 3},
    {"竞技区", 14312, "compete", 4},
    {"家园区", 14293, "home", 5},
    {"单词跑酷营", 12896, "parkour", 31},
    {"山河游学营", 13426, "tour", 32},
}};

/// Every tip of the task system is red, success included.
void Tip(std::string_view text) { Utils::Toast(L(text), host::kNoticeRed); }

std::int64_t Int(const Value& value) { return value.ToInteger().value_or(0); }

std::int64_t StatusOf(const Value& record) {
  if (Int(record["finish_count_now"]) < Int(record["finish_count"])) {
    constexpr std::array<std::int64_t, 4> kNowhere = {0, 3, 7, 8};
    const std::int64_t kind = Int(record["course_id_type"]);
    return std::ranges::find(kNowhere, kind) != kNowhere.end() ? TaskSystem::kUnfinished
                                                               : TaskSystem::kGo;
  }
  return Int(record["reward_received"]) == 0 ? TaskSystem::kClaim : TaskSystem::kClaimed;
}

/// Stable, so that rows of one key keep the service's order from load to load.
void SortBy(List& list, std::string_view field) {
  std::ranges::stable_sort(list, {}, [field](const Value& row) { return Int(row[field]); });
}

std::string Ids(std::initializer_list<std::int64_t> ids) {
  std::string text;
  for (const std::int64_t id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
  return text;
}

std::string ButtonText(std::int64_t status) {
  switch (status) {
    case TaskSystem::kClaim:
      return L("领取");
    case TaskSystem::kGo:
      return L("前往");
    case TaskSystem::kClaimed:
      return L("已领取");
    default:
      return L("未完成");
  }
}

std::string RewardText(const Value& rewardJson) {
  static constexpr std::array<std::string_view, 5> kCurrency = {"", "金币", "点券", "道具",
                                                                "课程券"};
  std::string text;
  for (const Value& reward : TaskSystem::ChangeStrToNum(rewardJson)) {
    const std::int64_t id = Int(reward["props_id"]);
    const std::string name = id > 0 && id < static_cast<std::int64_t>(kCurrency.size())
                                 ? L(kCurrency[static_cast<std::size_t>(id)])
                                 : L("道具");
    if (!text.empty()) text += "  ";
    text += fmt::format("{} x{}", name, Int(reward["reward_num"]));
  }
  return text;
}

/// A row as the page shows it: flat, with the record's id to call back with.
Record PageRow(const Value& record, std::size_t position) {
  std::int64_t status = Int(record["status"]);
  // A row without a world to go to has nothing to offer until it is done.
  if (status == TaskSystem::kGo && !TaskSystem::GetJumpId(record["redirect"])) {
    status = TaskSystem::kUnfinished;
  }
  return {{"id", record["id"]},
          {"position", static_cast<std::int64_t>(position)},
          {"title", record["title"].TextOr(fmt::format("任务{}", Int(record["id"])))},
          {"progress", TaskSystem::GetTaskDeac(record)},
          {"reward", RewardText(record["reward_json"])},
          {"status", status},
          {"button", ButtonText(status)},
          {"claimable", status == TaskSystem::kClaim},
          {"movable", status == TaskSystem::kGo},
          {"done", status == TaskSystem::kClaimed}};
}

/// The local data entry of the small goals whose claims the signed-in user sent and heard no answer
/// to: an answer lost with the end of the program, or with a sign-out, is settled by her next
/// lists.
std::string UnansweredKey() {
  return fmt::format("TaskClaimsUnanswered_{}", Use<host::UserRecord>().id.value_or(0));
}

std::vector<std::int64_t> StoredUnanswered() {
  std::vector<std::int64_t> ids;
  if (!Use<host::UserRecord>().id) return ids;
  for (const Value& id : Use<host::LocalData>().LoadLocalData(UnansweredKey()).Items())
    ids.push_back(id.ToInteger().value_or(0));
  return ids;
}

void StoreUnanswered(const std::vector<std::int64_t>& ids) {
  if (!Use<host::UserRecord>().id) return;
  List list;
  for (const std::int64_t id : ids) list.emplace_back(id);
  Use<host::LocalData>().SaveLocalData(UnansweredKey(),
                                       list.empty() ? Value() : Value(std::move(list)));
}

void NoteUnanswered(std::int64_t id, bool unanswered) {
  std::vector<std::int64_t> ids = StoredUnanswered();
  std::erase(ids, id);
  if (unanswered) ids.push_back(id);
  StoreUnanswered(ids);
}

}  // namespace

std::optional<TaskSystem::Kind> ParseTaskKind(std::string_view name) {
  if (name == "goal") return TaskSystem::Kind::Goal;
  if (name == "goalReward") return TaskSystem::Kind::GoalReward;
  if (name == "plan") return TaskSystem::Kind::Plan;
  return std::nullopt;
}

void TaskSystem::StaticInit(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter(kFilter, [this](Args arguments) {
    OnEvent(arguments[0]);
    // The event goes on unchanged to whoever else counts it.
    return arguments[0];
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.TaskSystem.GetTask", [this] { GetTask(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.TaskSystem.Clear", [this] { Clear(); }));
  // Called as TaskSystemList{type = "game"}; a world program's table goes in as a copy.
  Use<host::CodeAPI>().Add(kFilter, MakeFunction([](Args arguments) {
                             const Value& event = arguments[0].IsRecord() || arguments.size() < 2
                                                      ? arguments[0]
                                                      : arguments[1];
                             if (event.IsRecord()) host::ApplyFilters(kFilter, {event});
                           }));
}

void TaskSystem::Clear() {
  alive_ = std::make_shared<int>();
  reportsOnTheirWay_ = 0;
  loadsOnTheirWay_ = 0;
  unheard_ = false;
  listsCame_ = false;
  claimsOnTheirWay_.clear();
  reload_.Stop();
  pageAsks_.Stop();
  goal_.clear();
  goalReward_.clear();
  plan_.clear();
  nowReward_ = {};
  acquireFlag_ = 0;
  ClosePopupPage();
  ClosePage();
}

void TaskSystem::GetTask() { Load(false); }

void TaskSystem::Load(bool quiet) {
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t sent = reportsSent_;
  const std::uint64_t load = ++loads_;
  ++loadsOnTheirWay_;
  Use<api::BaseRequest>()
      .Post("/tasks/user-tasks", Record{})
      .Done(
          [this, alive, sent, load](const api::Response& response) {
            if (alive.expired()) return;
            --loadsOnTheirWay_;
            // A later load answers with newer counts; when it has answered already and found its
            // counts overtaken by a report, the lists are asked for once more.
            if (load != loads_) {
              if (unheard_) Reload();
              return;
            }
            // A report sent meanwhile may have reached the service after this answer was made:
            // its end loads the lists again.
            if (sent != reportsSent_ || (unheard_ && reportsOnTheirWay_ > 0)) {
              unheard_ = true;
              if (reportsOnTheirWay_ == 0) Reload();
              return;
            }
            unheard_ = false;
            reload_.Stop();
            pageAsks_.Stop();
            const Value& data = response.data["data"];
            goal_ = HandleTaskData(data["user_tasks_daily_status"]);
            goalReward_ = HandleTaskData(data["user_tasks_daily_finished_status"]);
            plan_ = HandleTaskData(data["user_tasks_week_status"]);
            SortBy(goal_, "status");
            SortBy(goalReward_, "finish_count");
            SortBy(plan_, "status");
            listsCame_ = true;
            FillPage();
            FollowShownReward();
            // Claims on their way are settled by their own answers.
            std::vector<std::int64_t> onTheirWay;
            for (const std::int64_t id : StoredUnanswered()) {
              if (std::ranges::count(claimsOnTheirWay_, id) != 0) {
                onTheirWay.push_back(id);
                continue;
              }
              const std::size_t position = FindTaskByID(id, Kind::Goal);
              if (position != 0 && Int(goal_[position - 1]["reward_received"]) != 0)
                host::ApplyFilters(kFilter, {Record{{"type", "goalReward"}}});
            }
            StoreUnanswered(onTheirWay);
          },
          [this, alive, quiet](const api::Rejection& rejection) {
            if (alive.expired()) return;
            --loadsOnTheirWay_;
            if (!quiet)
              api::ToastFailure(rejection.response, L("任务获取失败，请重试"), host::kNoticeRed);
            FillPage();
            const int status = rejection.response.status;
            if (status != 0 && status < 500) {
              // The service refuses the lists: asking again would hear the same.
              unheard_ = false;
              pageAsks_.Stop();
              return reload_.Stop();
            }
            if (unheard_ && !reload_.IsActive()) reload_.Start([this] { Reload(); }, kReloadEvery);
            // The page that says the lists did not come brings them once the service is back.
            if (!listsCame_ && pageUi_ && pageUi_->IsVisible() && !pageAsks_.IsActive()) {
              pageAsks_.Start(
                  [this] {
                    if (listsCame_ || !pageUi_ || !pageUi_->IsVisible()) return pageAsks_.Stop();
                    Reload();
                  },
                  kPageAsksEvery);
            }
          });
}

void TaskSystem::UpdateTaskDetail(std::string ids) {
  std::weak_ptr<int> alive = alive_;
  ++reportsOnTheirWay_;
  ++reportsSent_;
  const auto ended = [this, alive](bool heard) {
    if (!alive.expired()) Reported(heard);
  };
  Use<api::BaseRequest>()
      .Post("/tasks/up-tasks", Record{{"ids", std::move(ids)}})
      .Done([ended](const api::Response&) { ended(true); },
            [ended](const api::Rejection&) { ended(false); });
}

void TaskSystem::Reported(bool heard) {
  --reportsOnTheirWay_;
  if (!heard) {
    // The count raised here stays until the service can say what it holds.
    unheard_ = true;
    if (!reload_.IsActive()) reload_.Start([this] { Reload(); }, kReloadEvery);
    return;
  }
  if (unheard_) Reload();
}

void TaskSystem::Reload() {
  if (reportsOnTheirWay_ > 0 || loadsOnTheirWay_ > 0) return;
  Load(true);
}

void TaskSystem::OnEvent(const Value& event) {
  if (!event.IsRecord()) return;
  const std::string type = event["type"].TextOr();
  if (type == "login") return UpdateTaskDetail(Ids({1, 13}));
  if (type == "share") {
    Advance(7, Kind::Goal);
    Advance(18, Kind::Plan);
    return UpdateTaskDetail(Ids({7, 18}));
  }
  if (type == "home") {
    Advance(6, Kind::Goal);
    return UpdateTaskDetail(Ids({6}));
  }
  if (type == "course") {
    Advance(19, Kind::Goal);
    const std::int64_t category = Int(event["category"]);
    // Another category counts here and is not reported, as the service has no plan for it.
    if (category != 1 && category != 2) return;
    const std::int64_t plan = category == 2 ? 15 : 14;
    Advance(plan, Kind::Plan);
    return UpdateTaskDetail(Ids({19, plan}));
  }
  if (type == "game") {
    Advance(20, Kind::Goal);
    UpdateTaskDetail(Ids({20}));
    const std::int64_t courseware = Int(event["courseware_id"]);
    if (courseware != 9 && courseware != 10) return;
    const std::int64_t plan = courseware == 9 ? 16 : 17;
    Advance(plan, Kind::Plan);
    return UpdateTaskDetail(Ids({plan}));
  }
  if (type == "goalReward") {
    std::string ids;
    for (Value& record : goalReward_) {
      record.Set("finish_count_now", Int(record["finish_count_now"]) + 1);
      ids += fmt::format("{},", Int(record["id"]));
    }
    Reprocess(Kind::GoalReward);
    UpdateTaskDetail(std::move(ids));
  }
}

const List& TaskSystem::ListOf(Kind kind) const {
  switch (kind) {
    case Kind::Goal:
      return goal_;
    case Kind::GoalReward:
      return goalReward_;
    case Kind::Plan:
      return plan_;
  }
  return goal_;
}

List& TaskSystem::ListOf(Kind kind) { return const_cast<List&>(std::as_const(*this).ListOf(kind)); }

std::size_t TaskSystem::FindTaskByID(std::int64_t id, Kind kind) const {
  const List& list = ListOf(kind);
  for (std::size_t position = list.size(); position > 0; --position) {
    if (Int(list[position - 1]["id"]) == id) return position;
  }
  return 0;
}

void TaskSystem::Reprocess(Kind kind) {
  List& list = ListOf(kind);
  list = HandleTaskData(list);
  SortBy(list, kind == Kind::GoalReward ? "finish_count" : "status");
  FillPage();
}

void TaskSystem::Advance(std::int64_t id, Kind kind) {
  const std::size_t position = FindTaskByID(id, kind);
  if (position == 0) return log::Debug(kTag, "task {} is not in the list", id);
  Value& record = ListOf(kind)[position - 1];
  record.Set("finish_count_now", Int(record["finish_count_now"]) + 1);
  Reprocess(kind);
}

bool TaskSystem::SetReceived(std::int64_t id, Kind kind, std::int64_t received) {
  const std::size_t position = FindTaskByID(id, kind);
  if (position == 0) return false;
  ListOf(kind)[position - 1].Set("reward_received", received);
  Reprocess(kind);
  return true;
}

List TaskSystem::HandleTaskData(const Value& data) {
  List records;
  for (Value record : data.Items()) {
    record.Set("status", StatusOf(record));
    record.Set("reward_json", ChangeStrToNum(record["reward_json"]));
    records.push_back(std::move(record));
  }
  return records;
}

List TaskSystem::ChangeStrToNum(const Value& data) {
  if (data.IsList()) return data.Items();
  std::vector<std::pair<std::optional<std::int64_t>, const Value*>> entries;
  for (const auto& [key, value] : data.Fields())
    entries.emplace_back(text::ParseInteger(key), &value);
  // Numbered keys first, by number; the others keep their order.
  std::ranges::stable_sort(entries, [](const auto& a, const auto& b) {
    if (a.first && b.first) return *a.first < *b.first;
    return a.first.has_value() && !b.first.has_value();
  });
  List values;
  for (const auto& entry : entries) values.push_back(*entry.second);
  return values;
}

std::string TaskSystem::GetTaskDeac(const Value& data) {
  const std::int64_t target = Int(data["finish_count"]);
  const std::int64_t shown = std::min(Int(data["finish_count_now"]), target);
  return fmt::format("({}/{}){}", shown, target, Int(data["finish_type"]) == 2 ? "分钟" : "次");
}

const TaskSystem::JumpRow* TaskSystem::GetJumpId(const Value& redirect) {
  const auto wanted = redirect.ToInteger();
  const auto row = std::ranges::find(kWorldId, wanted, &JumpRow::jumpTo);
  return row == kWorldId.end() ? nullptr : &*row;
}

void TaskSystem::GetReward(std::int64_t taskId, const Value& /*rewardJson*/, Kind kind) {
  std::weak_ptr<int> alive = alive_;
  // A claim of it sent before and never answered: the service may have made that one.
  const bool unansweredBefore =
      kind == Kind::Goal && std::ranges::count(StoredUnanswered(), taskId) != 0;
  const auto failed = [this, alive, taskId, kind, unansweredBefore](int status) {
    if (alive.expired()) return;
    Answered(taskId, kind, status, unansweredBefore);
    // In place of the request's own notice: one failure, one notice.
    api::ToastFailure(L("领取失败"), host::kNoticeRed);
    // The row action marks the record before it asks; the mark goes again with the refusal.
    SetReceived(taskId, kind, 0);
    // The pop-up of that reward offers its claim again.
    if (popupUi_ && kind == Kind::GoalReward && Int(nowReward_["id"]) == taskId) {
      acquireFlag_ = 1;
      FillPopup();
    }
    // A refusal may come of a claim made already, on another device or by a claim whose answer
    // was lost: the lists as the service has them settle what is still to claim.
    if (status != 0 && status < 500) unheard_ = true;
    if (status != 0) return Reported(true);
    // Without an answer the service may have made the claim all the same: its lists and its
    // wallet are asked for once it answers again.
    CommonFunc::GetServerMoneyWhenBack();
    Reported(false);
  };
  // A claim changes what the service holds, as a report does: lists that it made before the
  // claim, which may come after it, are not taken but asked for again once the claim has ended.
  ++reportsOnTheirWay_;
  ++reportsSent_;
  if (kind == Kind::Goal) {
    claimsOnTheirWay_.push_back(taskId);
    NoteUnanswered(taskId, true);
  }
  Use<api::BaseRequest>()
      .Post("/tasks-reward-receive/store", Record{{"task_id", taskId}})
      .Done(
          [this, alive, taskId, kind, unansweredBefore, failed](const api::Response& response) {
            if (alive.expired()) return;
            if (response.status != 200) return failed(response.status);
            Answered(taskId, kind, response.status, unansweredBefore);
            OnClaimed(taskId, response.data["data"], kind);
            Reported(true);
          },
          [failed](const api::Rejection& rejection) { failed(rejection.response.status); });
}

void TaskSystem::Answered(std::int64_t taskId, Kind kind, int status, bool unansweredBefore) {
  if (kind != Kind::Goal) return;
  if (const auto found = std::ranges::find(claimsOnTheirWay_, taskId);
      found != claimsOnTheirWay_.end())
    claimsOnTheirWay_.erase(found);
  // Made, the claim has counted, and a claim of it that went unanswered before was not the
  // service's, or this one would have been refused. Refused, it leaves such an earlier claim to
  // the lists: the service may have made that one, which is what it refuses for.
  if (status == 200 || (status != 0 && !unansweredBefore)) NoteUnanswered(taskId, false);
}

void TaskSystem::OnClaimed(std::int64_t taskId, const Value& answer, Kind kind) {
  Tip("领取成功");
  ClosePopupPage();
  SetReceived(taskId, kind, 1);
  if (kind == Kind::Goal) {
    host::ApplyFilters(kFilter, {Record{{"type", "goalReward"}}});
  }
  FillPage();
  // The service has credited the rewards and answers with the wallet.
  CommonFunc::TakeServerMoney(answer, {}, CommonFunc::MoneyBar::WhileOpen);
}

void TaskSystem::HandleClickEvent(const Value& data, Kind kind) {
  const std::int64_t status = Int(data["status"]);
  if (status == kClaim) {
    const std::int64_t id = Int(data["id"]);
    SetReceived(id, kind, 1);
    return GetReward(id, data["reward_json"], kind);
  }
  if (status != kGo) return;
  if (const JumpRow* row = GetJumpId(data["redirect"]))
    Use<MainPopup>().ShowToWhere(std::string(row->title), row->id);
}

void TaskSystem::ShowPage(const Value& index) {
  ClosePage();
  pageIndex_ = index.ToInteger() == 2 ? 2 : 1;
  pageUi_ = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(pageIndex_ == 1 ? kSmallGoalUrl : kBigPlanUrl, 20, "TaskSystem"));
  const auto page = pageUi_->GetPage();
  if (!page) return;
  page->On("close", [this] { ClosePage(); });
  page->On("show_goal", [this] { ShowPage(1); });
  page->On("show_plan", [this] { ShowPage(2); });
  page->On("act", [this](Args arguments) {
    const auto kind = ParseTaskKind(arguments[1].TextOr());
    if (!kind) return;
    const std::size_t position = FindTaskByID(Int(arguments[0]), *kind);
    if (position == 0) return;
    // A copy: the action may re-sort the list that the row lies in.
    const Value record = ListOf(*kind)[position - 1];
    HandleClickEvent(record, *kind);
  });
  page->On("show_reward", [this](Args arguments) { ShowPopupPage(1, arguments[0]); });
  // Lists that did not come at the sign-in are asked for again by the page that shows them.
  if (!listsCame_ && loadsOnTheirWay_ == 0) Load(false);
  FillPage();
}

void TaskSystem::ClosePage() {
  pageAsks_.Stop();
  if (pageUi_) std::exchange(pageUi_, std::nullopt)->CloseWindow();
}

void TaskSystem::FillPage() const {
  const auto page = pageUi_ ? pageUi_->GetPage() : nullptr;
  if (!page) return;
  const auto rows = [](const List& list) {
    List shown;
    for (std::size_t i = 0; i < list.size(); ++i) shown.emplace_back(PageRow(list[i], i + 1));
    return shown;
  };
  page->SetValue("taskRows", rows(pageIndex_ == 1 ? goal_ : plan_));
  page->SetValue("rewardRows", rows(goalReward_));
  page->SetValue("kind", pageIndex_ == 1 ? "goal" : "plan");
  page->SetValue("tasks_empty", listsCame_             ? L("暂时没有任务")
                                : loadsOnTheirWay_ > 0 ? L("任务加载中，请稍候")
                                                       : L("任务暂时获取不到，请稍后再试"));
  page->SetValue("goalTab", pageIndex_ == 1);
  page->SetValue("planTab", pageIndex_ == 2);
}

void TaskSystem::ShowPopupPage(const Value& index, const Value& rewardIndex) {
  ClosePopupPage();
  if (const auto position = rewardIndex.ToInteger()) {
    if (*position >= 1 && static_cast<std::size_t>(*position) <= goalReward_.size()) {
      nowReward_ = goalReward_[static_cast<std::size_t>(*position) - 1];
      nowReward_.Set("reward_json", ChangeStrToNum(nowReward_["reward_json"]));
      // Claimable exactly when the record says so.
      acquireFlag_ = Int(nowReward_["status"]) == kClaim ? 1 : 0;
    }
  }
  if (index.ToInteger() != 1) return;
  popupUi_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kRewardUrl, 30, "TaskReward"));
  const auto page = popupUi_->GetPage();
  if (!page) return;
  page->On("close", [this] { ClosePopupPage(); });
  page->On("claim", [this] {
    if (acquireFlag_ != 1) return;
    // One claim at a time: a second press would be refused, and its refusal would unmark the
    // reward that the first claimed. The button goes while the claim is on its way.
    acquireFlag_ = 0;
    FillPopup();
    const std::int64_t id = Int(nowReward_["id"]);
    SetReceived(id, Kind::GoalReward, 1);
    GetReward(id, nowReward_["reward_json"], Kind::GoalReward);
  });
  FillPopup();
}

void TaskSystem::FollowShownReward() {
  if (!popupUi_ || nowReward_.IsNil()) return;
  const std::size_t position = FindTaskByID(Int(nowReward_["id"]), Kind::GoalReward);
  if (position == 0) return;
  nowReward_ = goalReward_[position - 1];
  acquireFlag_ = Int(nowReward_["status"]) == kClaim ? 1 : 0;
  FillPopup();
}

void TaskSystem::ClosePopupPage() {
  if (popupUi_) std::exchange(popupUi_, std::nullopt)->CloseWindow();
}

void TaskSystem::FillPopup() const {
  const auto page = popupUi_ ? popupUi_->GetPage() : nullptr;
  if (!page) return;
  page->SetValue("title", nowReward_["title"].TextOr(L("目标奖励")));
  page->SetValue("progress", nowReward_.IsNil() ? "" : GetTaskDeac(nowReward_));
  page->SetValue("reward", RewardText(nowReward_["reward_json"]));
  page->SetValue("acquire_flag", acquireFlag_);
  page->SetValue("claimed", Int(nowReward_["status"]) == kClaimed);
}

}  // namespace tovimar::lumiko
