#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"

#include <array>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/EduMall/EduMall.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "HomeRewards";
constexpr auto kRedrawAfter = 200ms;
constexpr auto kTick = 1000ms;
/// How often the levels are asked for, after a claim without an answer, while the service is away.
constexpr std::chrono::seconds kReloadEvery{30};

/// The icons of levels 1 to 4 in the home-social atlas.
constexpr std::array<const char*, 4> icon_view_list = {
    "home_social_reward1.png", "home_social_reward2.png", "home_social_reward3.png",
    "home_social_reward4.png"};

struct Currency {
  const char* name;
  const char* sprite;
};

Currency CurrencyOf(std::int64_t prop) {
  switch (prop) {
    case 1:
      return {"澜苔币", "main_icon_coin_1.png"};
    case 2:
      return {"澜苔卷", "main_icon_coin_2.png"};
    case 3:
      return {"澜苔星", "main_icon_coin_3.png"};
    case 4:
      return {"课程卷", "main_icon_coin_4.png"};
    default:
      return {"", "main_icon_coin_1.png"};
  }
}

std::int64_t StoredOnlineTime() {
  if (!Use<host::UserRecord>().id) return 0;
  auto& data = Use<host::LocalData>();
  const std::string key = HomeRewards::OnlineTimeKey();
  Value seconds = data.LoadLocalData(key);
  // The one entry of the whole device, from before each child had her own, goes to the first
  // child who builds, once.
  if (seconds.IsNil()) {
    seconds = data.LoadLocalData(HomeRewards::kOnlineTimeKey);
    if (!seconds.IsNil() && data.SaveLocalData(key, seconds)) {
      data.SaveLocalData(HomeRewards::kOnlineTimeKey, Value());
    }
  }
  return seconds.ToInteger().value_or(0);
}

void SaveOnlineTime(std::int64_t seconds) {
  // Nobody signed in has nothing to count toward.
  if (!Use<host::UserRecord>().id) return;
  Use<host::LocalData>().SaveLocalData(HomeRewards::OnlineTimeKey(), seconds);
}

/// The local data entry of the level whose claim the signed-in user sent and heard no answer to:
/// an answer lost with the program, or with a sign-out, is known of at the next list.
std::string ClaimSentKey() {
  return fmt::format("HomeModeGameClaimSent_{}", Use<host::UserRecord>().id.value_or(0));
}

void SaveClaimSent(const Value& level) {
  if (!Use<host::UserRecord>().id) return;
  Use<host::LocalData>().SaveLocalData(ClaimSentKey(), level);
}

}  // namespace

std::string HomeRewards::OnlineTimeKey() {
  return fmt::format("{}_{}", kOnlineTimeKey, Use<host::UserRecord>().id.value_or(0));
}

void HomeRewards::StaticInit() {
  if (std::exchange(had_static_init, true)) return;
  RewardList.clear();
  OnlineTime = StoredOnlineTime();
}

void HomeRewards::GetRewardInfo() {
  // A fetch of a child who has signed out since is not this one's: it is dropped when it comes.
  if (is_getting_rewards_info && fetchFor_ == Store::LumikoToken()) {
    // Back in edit mode before the answer: it may open the panel after all.
    is_getting_close = false;
    return;
  }
  is_getting_rewards_info = true;
  is_getting_close = false;
  fetchFor_ = Store::LumikoToken();
  api::Send({.url = "/house-hang/list"}, [this](const api::Response& response) {
    // Nor do the levels of such a child open her panel.
    if (!api::ForTheSignedInUser(response)) return;
    is_getting_rewards_info = false;
    if (!response.Succeeded()) {
      is_getting_close = false;
      return host::GameLogic::AddBBS(
          {.text = response.data["message"].TextOr(), .duration = 3s, .color = "#FF0000"});
    }
    OnList(response.data["data"]);
  });
}

void HomeRewards::TakeLevels(const Value& data) {
  RewardList.clear();
  for (const Value& entry : data.Items()) {
    const std::int64_t level = entry["level"].ToInteger().value_or(0);
    RewardList[level] = {.id = entry["id"].ToInteger().value_or(0),
                         .level = level,
                         .receive_status = entry["receive_status"].ToInteger().value_or(0),
                         .time_long = entry["time_long"].ToInteger().value_or(0)};
  }
}

void HomeRewards::OnList(const Value& data) {
  TakeLevels(data);
  SettleClaimSent();
  if (std::exchange(is_getting_close, false)) return;
  OnlineTime = StoredOnlineTime();
  ShowMainPage();
  StartOnlineTimer();
}

void HomeRewards::SettleClaimSent() {
  // A claim on its way here is settled by its own answer.
  if (is_claiming || !Use<host::UserRecord>().id) return;
  auto& data = Use<host::LocalData>();
  const auto level = data.LoadLocalData(ClaimSentKey()).ToInteger();
  if (!level) return;
  data.SaveLocalData(ClaimSentKey(), Value());
  const auto claimed = RewardList.find(*level);
  if (claimed == RewardList.end() || claimed->second.receive_status != 1) return;
  // The service made it: the editing time starts again for the next level, as after an answer.
  OnlineTime = 0;
  SaveOnlineTime(OnlineTime);
}

void HomeRewards::CloseMainPage() {
  // During a fetch the answer must open nothing; what is open closes now all the same, so that
  // no panel counts on in game mode or in another world.
  if (is_getting_rewards_info) is_getting_close = true;
  CloseTipPage();
  EndOnlineTimer();
  yieldedToKeys_ = false;
  if (main_page_ui) std::exchange(main_page_ui, std::nullopt)->CloseWindow();
}

void HomeRewards::YieldToKeys(bool yield) {
  underKeys_ = yield;
  if (yield) {
    if (!main_page_ui) return;
    yieldedToKeys_ = true;
    std::exchange(main_page_ui, std::nullopt)->CloseWindow();
    return;
  }
  if (std::exchange(yieldedToKeys_, false) && IsCounting()) ShowMainPage();
}

void HomeRewards::ShowMainPage() {
  if (main_page_ui) std::exchange(main_page_ui, std::nullopt)->CloseWindow();
  if (underKeys_) {
    yieldedToKeys_ = true;
    return;
  }
  // Under the HUD's row of shortcuts at the top right, which it would cover at 50.
  main_page_ui = AdaptWindow::QuickWindow({.url = kMainPage,
                                           .alignment = "_rt",
                                           .left = -500,
                                           .top = 160,
                                           .width = 200,
                                           .height = 200,
                                           .zorder = 1,
                                           .name = "HomeRewardsMain"});
  const auto page = main_page_ui->GetPage();
  if (!page) return;
  page->On("home_reward_claim", [this] { GetReward(); });
  page->On("home_reward_tip", [this] { ShowTipPage(); });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) FillPanel(*shown);
  });
}

void HomeRewards::FillPanel(host::Page& page) const {
  const int can = CanGetCurrentReward();
  const std::string png = CurrentRewardPng();
  page.SetValue("reward_icon", png.empty() ? "" : atlas::GetIconUrl("homeSocial", png));
  page.SetValue("reward_level", CurrentRewardLevel());
  page.SetValue("reward_time", GetTimeString());
  page.SetValue("reward_state", can == 1 ? "可领取" : can == 0 ? "编辑中" : "已领完");
  page.SetValue("can_claim", can == 1);
  page.SetEnabled("home_reward_claim", can == 1);
}

void HomeRewards::RefreshPanel() {
  if (main_page_ui) main_page_ui->Refresh(kRedrawAfter);
}

void HomeRewards::StartOnlineTimer() {
  if (tick_timer.IsActive()) return;
  tick_timer = Timer::Every(0ms, kTick, [this] { Tick(); });
}

void HomeRewards::EndOnlineTimer() { tick_timer.Stop(); }

void HomeRewards::Tick() {
  ++OnlineTime;
  SaveOnlineTime(OnlineTime);
  RefreshPanel();
}

const HomeReward* HomeRewards::CurrentReward() const {
  for (const auto& [level, reward] : RewardList) {
    if (reward.receive_status == 0) return &reward;
  }
  return nullptr;
}

std::int64_t HomeRewards::CurrentRewardLevel() const {
  const HomeReward* reward = CurrentReward();
  return reward ? reward->level : 1;
}

std::int64_t HomeRewards::CurrentRewardId() const {
  const HomeReward* reward = CurrentReward();
  return reward ? reward->id : 1;
}

std::string HomeRewards::CurrentRewardPng() const {
  const std::int64_t level = CurrentRewardLevel();
  if (level < 1 || level > static_cast<std::int64_t>(icon_view_list.size())) return "";
  return icon_view_list[static_cast<std::size_t>(level - 1)];
}

int HomeRewards::CanGetCurrentReward() const {
  const HomeReward* reward = CurrentReward();
  if (!reward) return -1;
  return reward->time_long <= OnlineTime ? 1 : 0;
}

std::string HomeRewards::GetTimeString() const {
  const HomeReward* reward = CurrentReward();
  const std::int64_t remaining = reward ? reward->time_long - OnlineTime : 0;
  if (remaining <= 0) return "00:00:00";
  return fmt::format("{:02}:{:02}:{:02}", remaining / 3600, remaining % 3600 / 60, remaining % 60);
}

void HomeRewards::GetReward() {
  const HomeReward* reward = CurrentReward();
  // With every level claimed there is nothing to claim; the service's first level is no stand-in.
  if (!reward) return;
  // A claim on its way is answered first: a second press would only be refused.
  if (is_claiming) return;
  is_claiming = true;
  const std::int64_t level = reward->level;
  SaveClaimSent(level);
  api::Send({.method = "POST",
             .url = "/house-hang/receive-present",
             .data = Record{{"present_id", reward->id}}},
            [this, level](const api::Response& response) {
              is_claiming = false;
              if (!api::ForTheSignedInUser(response)) return;
              // Answered, the claim is known; without an answer the levels asked for again tell.
              if (response.status != 0) SaveClaimSent(Value());
              if (response.status != 200) {
                // Without an answer the service may have made the claim all the same.
                if (response.status == 0) {
                  CommonFunc::GetServerMoneyWhenBack();
                  ReloadWhenBack(level);
                } else if (response.status < 500) {
                  // A refusal may come of a level claimed already, on another device: the levels
                  // as the service has them.
                  reloadFor_ = Use<host::UserRecord>().id;
                  AskLevels(level);
                }
                return host::GameLogic::AddBBS("领取失败", 3s, host::kNoticeGreen);
              }
              host::GameLogic::AddBBS("领取成功", 3s, host::kNoticeGreen);
              ++claimsMade_;
              reload_.Stop();
              const Value& data = response.data["data"];
              if (data.IsNil()) return;
              if (const auto found = RewardList.find(level); found != RewardList.end()) {
                found->second.receive_status = 1;
              }
              const std::int64_t prop = data["prop_id"].ToInteger().value_or(0);
              const std::int64_t count = data["prop_num"].ToInteger().value_or(0);
              // The service has credited the reward.
              CommonFunc::TakeServerMoney(data, {}, CommonFunc::MoneyBar::WhileOpen);
              OnlineTime = 0;
              SaveOnlineTime(OnlineTime);
              RefreshPanel();
              ShowItemGetPage(prop, count);
            });
}

void HomeRewards::ReloadWhenBack(std::int64_t level) {
  reloadFor_ = Use<host::UserRecord>().id;
  reload_.Start(
      [this, level] {
        if (Use<host::UserRecord>().id != reloadFor_) return reload_.Stop();
        AskLevels(level);
      },
      kReloadEvery);
}

void HomeRewards::AskLevels(std::int64_t level) {
  const std::uint64_t made = claimsMade_;
  api::Send({.url = "/house-hang/list"}, [this, level, made](const api::Response& response) {
    if (!api::ForTheSignedInUser(response) || Use<host::UserRecord>().id != reloadFor_) return;
    // A claim answered since has told what the service holds; this list may be older.
    if (made != claimsMade_) return;
    // A refusal is an answer too: asking again would hear the same.
    if (response.status != 0 && response.status < 500) reload_.Stop();
    if (!response.Succeeded()) return;
    TakeLevels(response.data["data"]);
    const auto claimed = RewardList.find(level);
    if (claimed != RewardList.end() && claimed->second.receive_status == 1) {
      OnlineTime = 0;
      SaveOnlineTime(OnlineTime);
    }
    SettleClaimSent();
    RefreshPanel();
  });
}

void HomeRewards::ShowItemGetPage(std::int64_t prop_id, std::int64_t prop_num) {
  const Currency currency = CurrencyOf(prop_id);
  log::Info(kTag, "received {} of currency {}", prop_num, prop_id);
  EduMall& mall = Use<EduMall>();
  mall.payPresents = {{.icon_url = atlas::GetIconUrl("mainFrame", currency.sprite),
                       .name = std::string(currency.name),
                       .num = std::to_string(prop_num)}};
  mall.ShowpagePresent();
}

void HomeRewards::ShowTipPage() {
  CloseTipPage();
  // On a blank backdrop, as the home's other dialogs are; the tip dims the screen itself.
  ShowRecord backdrop = ShowRecord::FullCanvas(
      "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html", 2, "HomeRewardTipShade");
  backdrop.backdrop = true;
  tip_shade_ui = AdaptWindow::QuickWindow(backdrop);
  tip_page_ui = AdaptWindow::QuickWindow({.url = kTipPage,
                                          .alignment = "_ct",
                                          .left = -585,
                                          .top = -344,
                                          .width = 1170,
                                          .height = 688,
                                          .zorder = 3,
                                          .name = "HomeRewardTip"});
  if (const auto page = tip_page_ui->GetPage()) {
    page->On("home_reward_tip_close", [this] { CloseTipPage(); });
    List levels;
    for (const auto& [level, reward] : RewardList) {
      levels.emplace_back(Record{{"level", level},
                                 {"minutes", fmt::format("{}", reward.time_long / 60)},
                                 {"claimed", reward.receive_status == 1}});
    }
    page->SetValue("tipLevels", std::move(levels));
  }
}

void HomeRewards::CloseTipPage() {
  if (tip_page_ui) std::exchange(tip_page_ui, std::nullopt)->CloseWindow();
  if (tip_shade_ui) std::exchange(tip_shade_ui, std::nullopt)->CloseWindow();
}

}  // namespace tovimar::lumiko
