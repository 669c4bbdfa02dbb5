#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The signed-in user's three task lists, their progress events and reward claims:
/// `Use<TaskSystem>()`. The lists hold the service's records as they came (unknown fields kept),
/// each with the `status` that the client works out. The list page and the reward pop-up are the
/// only windows; opening either closes the one before.
class TaskSystem {
 public:
  /// Which list: the daily small goals, the goal rewards, the weekly plans.
  enum class Kind { Goal = 1, GoalReward = 2, Plan = 3 };
  /// Worked out by the client: claimable, unfinished with a world to go to, unfinished, claimed.
  enum Status : std::int64_t { kClaim = 1, kGo = 2, kUnfinished = 3, kClaimed = 4 };

  static constexpr char kSmallGoalUrl[] =
      "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/SmallGoal.html";
  static constexpr char kBigPlanUrl[] =
      "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/BigPlan.html";
  static constexpr char kRewardUrl[] =
      "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/Popup/Reward.html";

  /// Registers the filter "TaskSystemList", the operations "Mod.Lumiko.TaskSystem.GetTask" and
  /// "Mod.Lumiko.TaskSystem.Clear", and the code-block global "TaskSystemList" (a function of one
  /// event table) for as long as `owner` lives.
  void StaticInit(Lifetime& owner);

  /// Replaces the three lists with the service's; a failure keeps them and says so.
  void GetTask();
  /// At a sign-out: empties the lists and closes both windows; answers still on their way are
  /// dropped, so that the next user never sees this one's tasks.
  void Clear();
  /// Tells the service which tasks advanced; nothing is shown, whatever comes back. A report that
  /// does not go through leaves counts here that the service may not have: the lists are loaded
  /// again once it answers and no report is on its way, and its counts are the ones shown.
  void UpdateTaskDetail(std::string ids);
  /// One progress event ("login", "share", "home", "course", "game", "goalReward").
  void OnEvent(const Value& event);

  /// 1-based position of the last record with that id in a list; 0 for none.
  std::size_t FindTaskByID(std::int64_t id, Kind kind) const;
  /// The records with `status` worked out and `reward_json` made a sequence.
  static List HandleTaskData(const Value& data);
  /// The values of a list, or of a record with numbered keys in the order of their numbers ("10"
  /// after "9"; other keys after them, in their order).
  static List ChangeStrToNum(const Value& data);
  /// `finish_count_now` capped at `finish_count`, with "分钟" for minutes and "次" for times.
  static std::string GetTaskDeac(const Value& data);
  /// A world that a task's button leads to.
  struct JumpRow {
    std::string_view title;
    std::int64_t id;
    std::string_view name;
    std::int64_t jumpTo;
  };
  /// The world whose `jumpTo` is `redirect`; none for another.
  static const JumpRow* GetJumpId(const Value& redirect);

  /// Claims a finished task; `kind` says in which list to mark it.
  void GetReward(std::int64_t taskId, const Value& rewardJson, Kind kind);
  /// The action of a row's button: claim, go, or nothing.
  void HandleClickEvent(const Value& data, Kind kind);

  /// 1 the small goals (with the goal rewards), 2 the weekly plans; text is taken too.
  void ShowPage(const Value& index);
  void ClosePage();
  /// The reward details of `goalReward[rewardIndex]`, 1-based.
  void ShowPopupPage(const Value& index, const Value& rewardIndex);
  void ClosePopupPage();

  const List& Goal() const { return goal_; }
  const List& GoalReward() const { return goalReward_; }
  const List& Plan() const { return plan_; }
  const Value& NowReward() const { return nowReward_; }
  int AcquireFlag() const { return acquireFlag_; }
  int PageIndex() const { return pageIndex_; }

 private:
  const List& ListOf(Kind kind) const;
  List& ListOf(Kind kind);
  /// Adds one to the progress of the record with that id, and works the list out again.
  void Advance(std::int64_t id, Kind kind);
  /// Sets the claimed mark of the record with that id; false when none has it.
  bool SetReceived(std::int64_t id, Kind kind, std::int64_t received);
  void Reprocess(Kind kind);
  /// `answer` is the `data` of the service's answer to the claim.
  void OnClaimed(std::int64_t taskId, const Value& answer, Kind kind);
  void FillPage() const;
  /// The open goal reward's pop-up as the lists just taken have that reward.
  void FollowShownReward();
  void FillPopup() const;
  /// The three lists from the service; `quiet` for a load that no one asked for, which tells
  /// nothing when it fails and tries again when the service is back.
  void Load(bool quiet);
  void Reported(bool heard);
  /// A small goal's claim has an answer (`status`, 0 for none); `unansweredBefore` when a claim of
  /// it sent before had none.
  void Answered(std::int64_t taskId, Kind kind, int status, bool unansweredBefore);
  /// Loads the service's counts once no report is on its way.
  void Reload();

  List goal_;
  List goalReward_;
  List plan_;
  std::optional<AdaptWindow> pageUi_;
  int pageIndex_ = 1;
  std::optional<AdaptWindow> popupUi_;
  Value nowReward_;
  int acquireFlag_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  /// Reports and claims sent and not yet answered, and all those sent: a load answered after one
  /// was sent may not hold its count or its claim.
  int reportsOnTheirWay_ = 0;
  std::uint64_t reportsSent_ = 0;
  /// Loads asked for: only the answer of the last one is taken.
  std::uint64_t loads_ = 0;
  /// Loads not yet answered: a reload waits for their answers, which tell whether one is needed,
  /// lest each answer, as a sign of the service, ask for the lists again.
  int loadsOnTheirWay_ = 0;
  /// A report did not go through since the lists were last loaded.
  bool unheard_ = false;
  /// The lists have come from the service since the sign-in: until then the page says that they
  /// did not come, not that there are none, and asks for them again when it opens.
  bool listsCame_ = false;
  /// Small goals whose claims are on their way. Those that got no answer are kept in local data,
  /// for the user who made them, also over the end of the program: one that her next load shows
  /// claimed counts towards the goal rewards then, as an answered claim does at once.
  std::vector<std::int64_t> claimsOnTheirWay_;
  api::WhenServiceBack reload_;
  /// While the page is open without the lists, which found no service.
  api::WhenServiceBack pageAsks_;
};

/// The kind named in a page's call: "goal", "goalReward" or "plan".
std::optional<TaskSystem::Kind> ParseTaskKind(std::string_view name);

}  // namespace tovimar::lumiko
