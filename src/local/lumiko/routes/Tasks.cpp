#include <fmt/format.h>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

// The task lists: the daily small goals, the goal rewards (counted by the small goals claimed that
// day) and the weekly plans. The client reports which tasks advanced and claims finished ones;
// a claim credits the task's rewards to the wallets.

namespace tovimar::local::lumiko::routes {
namespace {

struct Kind {
  std::string_view name;
  std::string_view listField;
};

constexpr Kind kKinds[] = {{"daily", "user_tasks_daily_status"},
                           {"finished", "user_tasks_daily_finished_status"},
                           {"week", "user_tasks_week_status"}};

struct SeedTask {
  std::int64_t id;
  std::string_view kind;
  std::string_view title;
  std::int64_t finishCount;
  std::int64_t finishType;
  std::int64_t courseIdType;
  std::int64_t redirect;
  std::string_view rewards;
};

// The ids are those that the client's progress events name.
constexpr SeedTask kSeed[] = {
    {1, "daily", "每日登录", 1, 1, 0, 0, R"([{"props_id":1,"reward_num":10}])"},
    {6, "daily", "访问家园", 1, 1, 5, 5, R"([{"props_id":1,"reward_num":10}])"},
    {7, "daily", "分享作品", 1, 1, 3, 0, R"([{"props_id":1,"reward_num":10}])"},
    {19, "daily", "学习一节课程", 1, 1, 7, 0, R"([{"props_id":1,"reward_num":20}])"},
    {20, "daily", "完成一局游戏", 1, 1, 8, 0, R"([{"props_id":1,"reward_num":20}])"},
    {21, "finished", "完成2个小目标", 2, 1, 4, 0,
     R"({"1":{"props_id":1,"reward_num":30},"2":{"props_id":2,"reward_num":1}})"},
    {22, "finished", "完成4个小目标", 4, 1, 4, 0, R"({"1":{"props_id":1,"reward_num":60}})"},
    {13, "week", "本周登录3天", 3, 1, 0, 0, R"([{"props_id":1,"reward_num":50}])"},
    {14, "week", "学习3节体系课", 3, 1, 1, 2, R"([{"props_id":1,"reward_num":50}])"},
    {15, "week", "学习3节专题课", 3, 1, 1, 3, R"([{"props_id":1,"reward_num":50}])"},
    {16, "week", "玩单词跑酷30分钟", 30, 2, 2, 31, R"([{"props_id":2,"reward_num":2}])"},
    {17, "week", "玩山河游学30分钟", 30, 2, 2, 32, R"([{"props_id":2,"reward_num":2}])"},
    {18, "week", "分享3次作品", 3, 1, 3, 0, R"([{"props_id":1,"reward_num":50}])"},
};

void SeedOnce() {
  if (Db().Has("SELECT 1 FROM tasks")) return;
  for (const SeedTask& task : kSeed) {
    Db().Run(
        "INSERT INTO tasks(id, kind, title, finishCount, finishType, courseIdType, redirect, "
        "rewards) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {task.id, task.kind, task.title, task.finishCount, task.finishType, task.courseIdType,
         task.redirect, task.rewards});
  }
}

/// The day in UTC for the daily kinds, the week (from a Thursday, as 1970-01-01 was) otherwise.
std::string Period(std::string_view kind) {
  const std::int64_t day = UnixTime() / 86400;
  if (kind == "week") return fmt::format("w{}", day / 7);
  return fmt::format("d{}", day);
}

Value Progress(std::int64_t user, const Value& task) {
  return Db().Row(
      "SELECT count, received FROM taskProgress WHERE userId = ? AND taskId = ? AND "
      "period = ?",
      {user, task["id"], Period(task["kind"].TextOr())});
}

Record TaskRecord(std::int64_t user, const Value& task) {
  const Value progress = Progress(user, task);
  return {{"id", task["id"]},
          {"title", task["title"]},
          {"finish_count", task["finishCount"]},
          {"finish_count_now", progress.IsNil() ? Value(0) : progress["count"]},
          {"finish_type", task["finishType"]},
          {"course_id_type", task["courseIdType"]},
          {"redirect", task["redirect"]},
          {"reward_received", progress.IsNil() ? Value(0) : progress["received"]},
          {"reward_json", json::Decode(task["rewards"].TextOr("[]")).ValueOr(List{})}};
}

Reply UserTasks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  SeedOnce();
  Record lists;
  for (const Kind& kind : kKinds) {
    List records;
    for (const Value& task :
         Db().Rows("SELECT * FROM tasks WHERE kind = ? ORDER BY id", {kind.name})) {
      records.emplace_back(TaskRecord(user, task));
    }
    lists.Set(kind.listField, std::move(records));
  }
  return Answer(std::move(lists));
}

void Advance(std::int64_t user, const Value& task) {
  Db().Run(
      "INSERT INTO taskProgress(userId, taskId, period, count) VALUES (?, ?, ?, 1) "
      "ON CONFLICT(userId, taskId, period) DO UPDATE SET count = count + 1",
      {user, task["id"], Period(task["kind"].TextOr())});
}

/// `ids` is a text of task ids with commas, blanks allowed; unknown ids are passed over.
Reply UpTasks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  SeedOnce();
  List advanced;
  for (const std::string& part : text::Split(call.Text("ids"), ",")) {
    const auto id = text::ParseInteger(text::Trim(part));
    if (!id) continue;
    const Value task = Db().Row("SELECT * FROM tasks WHERE id = ?", {*id});
    if (task.IsNil()) continue;
    Advance(user, task);
    advanced.emplace_back(*id);
  }
  return Answer(Record{{"ids", std::move(advanced)}});
}

Reply ReceiveReward(const Call& call) {
  const std::int64_t user = users::Caller(call);
  SeedOnce();
  const Value task = Db().Row("SELECT * FROM tasks WHERE id = ?", {call.Integer("task_id")});
  Require(!task.IsNil(), Reason::NotFound, "任务不存在");
  const Value progress = Progress(user, task);
  const std::int64_t count = progress.IsNil() ? 0 : progress["count"].ToInteger().value_or(0);
  Require(count >= task["finishCount"].ToInteger().value_or(0), Reason::NotAllowed, "任务未完成");
  Require(progress["received"].ToInteger().value_or(0) == 0, Reason::Taken, "奖励已领取");
  Db().Run("UPDATE taskProgress SET received = 1 WHERE userId = ? AND taskId = ? AND period = ?",
           {user, task["id"], Period(task["kind"].TextOr())});
  const Value rewards = json::Decode(task["rewards"].TextOr("[]")).ValueOr(List{});
  List items = rewards.Items();
  for (const auto& [key, reward] : rewards.Fields()) items.push_back(reward);
  for (const Value& reward : items) {
    wallets::Credit(user, reward["props_id"].ToInteger().value_or(0),
                    reward["reward_num"].ToInteger().value_or(0));
  }
  return Answer(Record{{"user_wallets", users::Profile(user)["user_wallets"]}});
}

}  // namespace

void AddTasks(Router& router) {
  router.Add(kApi, {{"POST", "/tasks/user-tasks", UserTasks},
                    {"POST", "/tasks/up-tasks", UpTasks},
                    {"POST", "/tasks-reward-receive/store", ReceiveReward}});
}

}  // namespace tovimar::local::lumiko::routes
