#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// One level of the rewards for editing the own home, as the service lists it.
struct HomeReward {
  std::int64_t id = 0;
  std::int64_t level = 0;
  /// 0 not claimed yet, 1 claimed.
  std::int64_t receive_status = 0;
  /// Seconds of editing that the level needs, counted from the last claim.
  std::int64_t time_long = 0;
};

/// The rewards for building in the own home: `Use<HomeRewards>()`. While the own home is in edit
/// mode a panel at the top right counts editing seconds toward the lowest unclaimed level; the
/// seconds are kept in local data, each child's of her own on a shared device, so they carry over
/// stays and runs until a claim.
class HomeRewards {
 public:
  static constexpr char kOnlineTimeKey[] = "HomeModeGameOnlineTime";
  /// The local data entry of the signed-in user's seconds: the key followed by "_" and her id.
  static std::string OnlineTimeKey();
  static constexpr char kMainPage[] = "Mod/Lumiko/cellar/GUI/Home/HomeRewards/HomeRewardsMain.html";
  static constexpr char kTipPage[] = "Mod/Lumiko/cellar/GUI/Home/HomeRewards/HomeRewardTip.html";

  /// Once; later calls do nothing.
  void StaticInit();
  /// Fetches the levels, then opens the panel and counts. While a fetch is under way it only
  /// takes back a close asked for meanwhile.
  void GetRewardInfo();
  /// Closes the tip, the timer and the panel at once; during a fetch the answer opens nothing.
  void CloseMainPage();
  void ShowMainPage();
  void StartOnlineTimer();
  void EndOnlineTimer();

  /// The unclaimed level of the lowest number; null when none is left.
  const HomeReward* CurrentReward() const;
  std::int64_t CurrentRewardLevel() const;
  std::int64_t CurrentRewardId() const;
  /// The icon of the current level in the home-social atlas; empty outside levels 1 to 4.
  std::string CurrentRewardPng() const;
  /// 1 claimable, 0 still counting, -1 no reward left.
  int CanGetCurrentReward() const;
  /// The time still to go as "hh:mm:ss"; "00:00:00" when reached or without a reward.
  std::string GetTimeString() const;
  /// Claims the current reward; without one it sends nothing.
  void GetReward();
  void ShowItemGetPage(std::int64_t prop_id, std::int64_t prop_num);
  void ShowTipPage();
  void CloseTipPage();

  /// The panel steps aside while the edit keys, unfolded in the right corner, reach over it, and
  /// comes back when they fold, if it still counts; its clock counts on meanwhile. A panel that
  /// would open meanwhile waits aside too.
  void YieldToKeys(bool yield);

  bool IsCounting() const { return tick_timer.IsActive(); }
  bool IsPanelOpen() const { return main_page_ui && main_page_ui->IsVisible(); }

  std::map<std::int64_t, HomeReward> RewardList;
  std::int64_t OnlineTime = 0;
  bool is_getting_rewards_info = false;
  /// A claim is on its way.
  bool is_claiming = false;
  bool is_getting_close = false;
  bool had_static_init = false;

 private:
  /// The token of the session whose fetch of the levels is on its way.
  std::string fetchFor_;

  void OnList(const Value& data);
  /// The levels of a list answer, in place of those held.
  void TakeLevels(const Value& data);
  /// After a claim of `level` that got no answer, which the service may have made all the same:
  /// the levels as the service has them, asked for quietly once it answers again (and every 30 s
  /// meanwhile), for as long as the same user is signed in. Found claimed, the level counts as an
  /// answered claim does: the editing time starts again for the next one.
  void ReloadWhenBack(std::int64_t level);
  /// With the levels as the service has them: a claim that the signed-in user sent and heard no
  /// answer to, in this run or an earlier one, counts as answered if the service made it.
  void SettleClaimSent();
  /// The levels asked for once, for the user of `reloadFor_`.
  void AskLevels(std::int64_t level);
  void Tick();
  void RefreshPanel();
  void FillPanel(host::Page& page) const;

  Timer tick_timer;
  std::optional<AdaptWindow> main_page_ui;
  /// Whether the edit keys reach over the panel now, and whether it stepped aside for them; one
  /// that comes meanwhile waits aside too.
  bool underKeys_ = false;
  bool yieldedToKeys_ = false;
  std::optional<AdaptWindow> tip_page_ui;
  /// The shade under the tip page.
  std::optional<AdaptWindow> tip_shade_ui;
  api::WhenServiceBack reload_;
  std::optional<std::int64_t> reloadFor_;
  /// Claims answered with success: a list asked for before one of them is older than it.
  std::uint64_t claimsMade_ = 0;
};

}  // namespace tovimar::lumiko
