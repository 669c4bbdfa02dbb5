/*
 * Runs the invite campaign's page: it loads the campaign's data for the signed-in user, draws it,
 * and sends the binding of an invite code and the claims of rewards. ShowPage opens the windows
 * and wires the page's events, then Init and GetRecord ask the service; their answers land in the
 * members, which Fill copies to the page on a refresh. FollowUser runs ahead of loading and
 * posting, drops another user's data and counts up the generation that makes late answers void.
 * Loads that find no service are repeated by a timer, and a post without an answer leads to a
 * later reload.
 */
#include "Mod/Lumiko/cellar/GUI/InviteCode/InviteCode.h"

#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/gui/Clipboard.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "InviteCode";
// The three layers stack by these numbers: the backdrop lowest, the page over it and the QR code
// over both, so their order must be kept when one changes.
constexpr int kBackdropZOrder = 20;
constexpr int kPageZOrder = 21;
constexpr int kQrZOrder = 22;

void Toast(std::string_view text, const char* color) { Utils::Toast(std::string(text), color); }
void Green(std::string_view text) { Toast(host::L(text), "#00FF00"); }
// The service's message is shown as it came, without host::L; a missing or empty one falls back to
// the rejection's own error text.
void Red(const api::Rejection& rejection) {
  const auto message = rejection.response.data["message"].ToText();
  Toast(message && !message->empty() ? *message : rejection.error, "#FF0000");
}

void Statistic(std::int64_t id, std::int64_t scene, std::int64_t type) {
  ClickStatistics::Track({.track_id = id, .track_scene = scene, .track_type = type});
}

// The query shared by the tiers, the binding and the friends' list; "/invite/show" builds its own
// because it also sends the user's id.
Record Query() { return {{"activity_id", InviteCode::activity_id}}; }

struct RewardRow {
  std::string_view sprite;
  std::string_view name;
  std::string_view info;
};
// The legend of reward kinds, which Fill sends to the page whatever the service answered; the
// sprite name also decides the atlas in GetIconUrl.
constexpr RewardRow kRewardInfo[] = {{"invite_popup_icon6.png", "invite_popup_icon6", "澜苔券"},
                                     {"invite_popup_icon7.png", "invite_popup_icon7", "澜苔币"},
                                     {"invite_popup_icon3.png", "invite_popup_icon3", "课程券"},
                                     {"invite_popup_icon4.png", "invite_popup_icon4", "宠物"}};

/// What the invite tiers give besides their reward map, shown as "另赠…" and given by the service
/// with the claim; `currency` is the wallet's currency of such a gift, 0 for a pet.
struct DetailRow {
  std::string_view atlas;
  std::string_view sprite;
  std::string_view name;
  std::string_view info;
  int num;
  std::int64_t currency;
};
// Indexed by tier position, so the empty entry at 0 only lets position 1 be index 1.
constexpr std::optional<DetailRow> rewardInfoDetail[] = {
    std::nullopt,
    DetailRow{"mainFrame", "main_icon_coin_4.png", "invite_popup_icon2", "课程券", 20, 4},
    DetailRow{"invite", "invite_popup_icon1.png", "invite_popup_icon5", "宠物", 1, 0}};

/// The gift of the invite tier at `position` (from 1) of the tier list; the last for later tiers.
const std::optional<DetailRow>& DetailOf(std::size_t position) {
  // With three entries the index stops at 2: position 1 gives the 20 course vouchers, position 2
  // the pet, and position 5 is cut to 2 and gives the pet as well.
  return rewardInfoDetail[std::min(position, std::size(rewardInfoDetail) - 1)];
}

// Status 2 is claimed and 3 is ready to claim; Fill enables the claim for 3 alone, so text and
// button must change together.
std::string StatusText(std::int64_t status) {
  switch (status) {
    case 2:
      return host::L("已领取");
    case 3:
      return host::L("领取");
    default:
      return host::L("未达成");
  }
}

}  // namespace

// The map's keys are texts: "1" counts coins, "2" vouchers and "3" course vouchers. A key or count
// that is missing gives 0, so {"1": {"prop_count": 50}} yields 50, 0, 0 and an empty map yields
// zeros.
InviteCode::Amounts InviteCode::AmountsOf(const Value& rewardMap) {
  const auto amount = [&](std::string_view key) {
    return rewardMap[key]["prop_count"].ToInteger().value_or(0);
  };
  return {.coins = amount("1"), .vouchers = amount("2"), .courseVouchers = amount("3")};
}

// Reads a date with or without a time of day, as UTC if it has a "T" and a "Z" and as local time
// otherwise. Both kinds end on one scale, which lets Band subtract one from the other.
std::optional<std::int64_t> InviteCode::ReadTime(std::string_view text) {
  std::tm time{};
  char separator = ' ';
  const std::string copy(text);
  // The count of fields read tells how far the text went: a bare date gives 3 and passes with the
  // zeroed hours, minutes and seconds, that is midnight, while fewer than 3 is no date.
  const int read =
      std::sscanf(copy.c_str(), "%d-%d-%d%c%d:%d:%d", &time.tm_year, &time.tm_mon, &time.tm_mday,
                  &separator, &time.tm_hour, &time.tm_min, &time.tm_sec);
  if (read < 3) return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so 2024-02 becomes 124 and 1.
  time.tm_year -= 1900;
  time.tm_mon -= 1;
  const bool utc = separator == 'T' && copy.find('Z') != std::string::npos;
  return (utc ? FromUtc(time) : FromLocalTime(time)) * 1000;
}

void InviteCode::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  // The owner's lifetime keeps the filter, and the callback looks InviteCode up at the click
  // instead of capturing an instance.
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.HUD.ClickNewInviteCode", [] { Use<InviteCode>().ShowPage(); }));
}

std::string InviteCode::GetIconUrl(std::string_view iconName) {
  static constexpr std::string_view kMainFrame[] = {"main_icon_coin_1.png", "main_icon_coin_2.png",
                                                    "main_friends_call.png",
                                                    "main_icon_coin_4.png"};
  const bool main = std::ranges::find(kMainFrame, iconName) != std::end(kMainFrame);
  return atlas::GetIconUrl(main ? "mainFrame" : "invite", iconName);
}

// Does nothing while the user stays the same, so it is cheap to call at each entry point. For
// another user it resets whatever was loaded, since codes, bindings and claims belong to one
// account.
void InviteCode::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  // Requests remember the generation at which they were sent; after this step their answers no
  // longer match and return without touching the new user's data.
  ++generation_;
  invite_code.clear();
  start_time = end_time = {};
  ifBanded = ifBandAwardReceived = false;
  bandName.clear();
  bandRewards = server_rewardData = {};
  inviteRewards.clear();
  inviteRecords.clear();
  dataFlag1 = dataFlag2 = dataFlag3 = false;
  recordsCame_ = loadFailed_ = false;
  again_.Stop();
  afterLostAnswer_.Stop();
  // Answers of the old generation return before they clear these flags, so they are cleared here;
  // one left set would block the new user's requests.
  runningFlagGetRecord = runningFlagBand = runningFlagGetAward = false;
}

void InviteCode::ShowPage() {
  FollowUser();
  if (!BG || !BG->IsVisible()) {
    ShowRecord backdrop = ShowRecord::FullCanvas(kBackdropUrl, kBackdropZOrder, "InviteCodeBG");
    backdrop.backdrop = true;
    BG = AdaptWindow::QuickWindow(backdrop);
  }
  // A page already on show keeps its handlers and data; one that is gone or hidden is built anew
  // and loaded again below.
  if (window && window->IsVisible()) return;
  window = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPageUrl, kPageZOrder, "InviteCode"));
  const auto page = window->GetPage();
  if (!page) return;
  page->On("invite_close", [this] { ClosePage(); });
  page->On("invite_copy", [this] { InviteCopy(); });
  page->On("invite_share", [this] { InviteShare(); });
  page->On("invite_qrcode", [this] { ShowQRCode(); });
  page->On("invite_records", [this] { GetRecord(); });
  // The handler holds the page weakly and so does not prolong its life. CheckVisitor comes before
  // Band, so nothing is sent for a user it stops.
  page->On("invite_bind", [this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown || CheckVisitor()) return;
    Band(shown->GetText("band_code"));
  });
  page->On("invite_award", [this](Args arguments) {
    if (!CheckVisitor()) GetAward(arguments[0]);
  });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  // Loading starts after the refresh handler is in place, so that an answer's refresh finds Fill
  // ready.
  Init();
  GetRecord();
}

// The timers stop first, so no reload is started for a page that is going away. Each member is
// emptied before its window closes, so code that runs during the closing finds no window there.
void InviteCode::ClosePage() {
  again_.Stop();
  afterLostAnswer_.Stop();
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
  if (BG) std::exchange(BG, std::nullopt)->CloseWindow();
  if (codeWindow) std::exchange(codeWindow, std::nullopt)->CloseWindow();
}

void InviteCode::ShowQRCode() {
  // An earlier QR window is closed first, so at most one is held; code and link are written once,
  // at the opening.
  if (codeWindow) std::exchange(codeWindow, std::nullopt)->CloseWindow();
  codeWindow = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kQrUrl, kQrZOrder, "InviteQRCode"));
  const auto page = codeWindow->GetPage();
  if (!page) return;
  page->SetValue("invite_code", invite_code);
  page->SetValue("invite_link", InviteLink());
  page->On("qrcode_close", [this] {
    if (codeWindow) std::exchange(codeWindow, std::nullopt)->CloseWindow();
  });
}

// Called after each successful load, in whatever order the answers come; nothing happens until the
// three requests of Init have all been answered. The failure mark and the retry timer go only when
// Loaded() holds as well.
void InviteCode::RefreshWhenLoaded() {
  if (!dataFlag1 || !dataFlag2 || !dataFlag3) return;
  if (Loaded()) {
    loadFailed_ = false;
    again_.Stop();
  }
  if (window) window->Refresh();
}

// Status 0 and 5xx count as a service that may come back and start the timer; a 404, say, stops
// it. Without a window only the mark is set, and no timer starts.
void InviteCode::LoadFailed(int status) {
  loadFailed_ = true;
  // What the service refused is not asked again: it would be refused at once, as often as asked.
  if (status != 0 && status < 500) again_.Stop();
  if (!window) return;
  window->Refresh();
  // Several requests of one load can fail together; the check for an active timer lets them share
  // one instead of pushing the retry back each time.
  if ((status == 0 || status >= 500) && !again_.IsActive()) {
    again_.Start(
        [this] {
          // The page may have been closed, or the data completed by another load, while the timer
          // ran.
          if (Loaded() || !window) return again_.Stop();
          Init();
          GetRecord();
        },
        std::chrono::seconds{10});
  }
}

// For a post that ended with status 0: it is unknown whether the service carried it out, so the
// post is not repeated. The wallet and the page's data are fetched again to show what really
// happened.
void InviteCode::AnswerLost() {
  CommonFunc::GetServerMoneyWhenBack();
  // One reload: one that finds no service again says so, and asks again as any failed load does.
  afterLostAnswer_.Start(
      [this] {
        afterLostAnswer_.Stop();
        if (!window) return;
        Init();
        GetRecord();
      },
      std::chrono::seconds{10});
}

// Sends up to three requests side by side. Also called after a binding or a claim, to replace what
// the page assumed with the service's state.
void InviteCode::Init() {
  FollowUser();
  // Tiers and binding change with use and are asked for on every call; dataFlag1 stays set, so the
  // code and the campaign's period are fetched once per user.
  dataFlag2 = dataFlag3 = false;
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t asked = generation_;
  // The order matters: generation_ is read through this, which is only valid while alive_ has not
  // expired.
  const auto current = [this, alive, asked] { return !alive.expired() && asked == generation_; };
  auto& request = Use<api::BaseRequest>();
  if (!dataFlag1) {
    request
        .Get("/invite/show", Record{{"activity_id", activity_id}, {"user_id", owner_.value_or(0)}})
        .Done(
            [this, current](const api::Response& response) {
              if (!current()) return;
              const Value& data = response.data["data"];
              invite_code = data["invite_code"].TextOr();
              start_time = data["start_time"];
              end_time = data["end_time"];
              dataFlag1 = true;
              RefreshWhenLoaded();
            },
            [this, current](const api::Rejection& rejection) {
              if (!current()) return;
              Red(rejection);
              LoadFailed(rejection.response.status);
            });
  }
  request.Get("/invite-reward/list", Query())
      .Done(
          [this, current](const api::Response& response) {
            if (!current()) return;
            List rows = response.data["data"].Items();
            // Sorted by id because a tier's place in the list picks its extra gift through
            // DetailOf; the service's order would otherwise decide it.
            std::ranges::stable_sort(
                rows, {}, [](const Value& row) { return row["id"].ToInteger().value_or(0); });
            // All rows are kept here, since GetAward looks for the bind reward among those of type
            // "1"; inviteRewards takes only type "2".
            server_rewardData = rows;
            inviteRewards.clear();
            for (const Value& row : rows) {
              if (row["type"].TextOr() != "2") continue;
              Value tier = row;
              // The rewards arrive as JSON text inside the row and are decoded once here. Text
              // that does not decode becomes an empty record, which AmountsOf reads as zeros.
              tier.Set("reward_json", json::Decode(row["reward_json"].TextOr()).ValueOr(Record{}));
              inviteRewards.push_back(std::move(tier));
            }
            dataFlag2 = true;
            RefreshWhenLoaded();
          },
          [this, current](const api::Rejection& rejection) {
            if (!current()) return;
            Red(rejection);
            LoadFailed(rejection.response.status);
          });
  request.Get("/invite-reward/bind", Query())
      .Done(
          [this, current](const api::Response& response) {
            if (!current()) return;
            const Value& data = response.data["data"];
            // Status 1, also assumed when none is given, means not bound; 2 means bound and
            // claimed. Any other, such as 3, is bound with the reward still to claim.
            const std::int64_t status = data["status"].ToInteger().value_or(1);
            ifBanded = status != 1;
            bandName = data["inviter_nick_name"].TextOr();
            bandRewards = json::Decode(data["reward_json"].TextOr()).ValueOr(Record{});
            ifBandAwardReceived = status == 2;
            dataFlag3 = true;
            RefreshWhenLoaded();
          },
          [this, current](const api::Rejection& rejection) {
            if (!current()) return;
            Red(rejection);
            LoadFailed(rejection.response.status);
          });
}

// Has a running flag of its own, so repeated presses of the records button send one request at a
// time; both outcomes clear it.
void InviteCode::GetRecord() {
  FollowUser();
  if (runningFlagGetRecord) return;
  runningFlagGetRecord = true;
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t asked = generation_;
  Use<api::BaseRequest>()
      .Get("/invite/list", Query())
      .Done(
          [this, alive, asked](const api::Response& response) {
            if (alive.expired() || asked != generation_) return;
            runningFlagGetRecord = false;
            List rows = response.data["data"].Items();
            std::ranges::stable_sort(
                rows, {}, [](const Value& row) { return row["id"].ToInteger().value_or(0); });
            inviteRecords.clear();
            for (std::size_t i = 0; i < rows.size(); ++i) {
              // The id shown is the row's place after sorting, not the service's id: rows 12 and
              // 40 become 1 and 2.
              inviteRecords.emplace_back(Record{{"id", static_cast<std::int64_t>(i + 1)},
                                                {"name", rows[i]["u_nickname"].TextOr()}});
            }
            recordsCame_ = true;
            RefreshWhenLoaded();
            // RefreshWhenLoaded stays silent while an answer of Init is outstanding; this draws
            // the friends without waiting for it.
            if (window) window->Refresh();
          },
          [this, alive, asked](const api::Rejection& rejection) {
            if (alive.expired() || asked != generation_) return;
            runningFlagGetRecord = false;
            Red(rejection);
            LoadFailed(rejection.response.status);
          });
}

// True means that the user is stopped, and the callers then send nothing.
bool InviteCode::CheckVisitor() {
  return Use<VisitorLimit>().CheckStatus(
      Record{{"title", host::L("提示")}, {"content", host::L("您需要升级为正式账号才能参与活动")}});
}

// Binds the user to the inviter's code if the account is no older than the campaign. The running
// flag is set only after these checks, so a refused attempt does not block the next.
void InviteCode::Band(const std::string& code) {
  FollowUser();
  if (runningFlagBand) return;
  // The campaign's start is needed to tell who may bind; without it nothing is sent.
  if (!dataFlag1 || !start_time.ToText()) {
    return log::Warn(kTag, "a binding before the campaign's data has arrived");
  }
  // The start may be written with dots, which ReadTime does not take: "2024.02.01" becomes
  // "2024-02-01" and is read as that day's local midnight.
  std::string start = start_time.TextOr();
  std::ranges::replace(start, '.', '-');
  const auto& info = Use<host::UserRecord>().info;
  const auto created = ReadTime(info ? (*info)["created_at"].TextOr() : "");
  const auto begins = ReadTime(start + " 00:00:00");
  // An account created exactly at the start passes, as the difference is 0. A time that is missing
  // or unreadable is refused with the same message.
  if (!created || !begins || *created - *begins < 0) {
    return Toast(host::L("您的注册时间早于活动开始时间，无法参与活动"), "#FF0000");
  }
  runningFlagBand = true;
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t asked = generation_;
  Use<api::BaseRequest>()
      .Post("/invite/bind", Record{{"invite_code", code}, {"activity_id", activity_id}})
      .Done(
          [this, alive, asked](const api::Response&) {
            if (alive.expired() || asked != generation_) return;
            runningFlagBand = false;
            ifBanded = true;
            Green("恭喜您绑定成功");
            Init();
          },
          [this, alive, asked](const api::Rejection& rejection) {
            if (alive.expired() || asked != generation_) return;
            runningFlagBand = false;
            Red(rejection);
            if (rejection.response.status == 0) AnswerLost();
          });
}

// The number 1 stands for the bind reward, whose real id is looked up; any other number is the id
// of a tier and is sent as it is.
void InviteCode::GetAward(const Value& buttonName) {
  FollowUser();
  if (runningFlagGetAward) return;
  const std::int64_t number = buttonName.ToInteger().value_or(0);
  std::optional<std::int64_t> rewardId = number;
  if (number == 1) {
    rewardId.reset();
    for (const Value& row : server_rewardData.Items()) {
      // Several rows may fit, and the highest id wins: of 3 and 8 it sends 8. A row without a
      // readable invite_count does not fit, because an empty optional differs from 0.
      if (row["type"].TextOr() != "1" || row["invite_count"].ToInteger() != 0) continue;
      const std::int64_t id = row["id"].ToInteger().value_or(0);
      if (!rewardId || id > *rewardId) rewardId = id;
    }
  }
  if (!rewardId) return log::Warn(kTag, "no bind reward in the campaign's data");
  runningFlagGetAward = true;
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t asked = generation_;
  Use<api::BaseRequest>()
      .Post("/invite-reward/store", Record{{"reward_id", *rewardId}, {"activity_id", activity_id}})
      .Done(
          [this, alive, asked, number](const api::Response&) {
            if (alive.expired() || asked != generation_) return;
            runningFlagGetAward = false;
            Value map = bandRewards;
            const DetailRow* gift = nullptr;
            if (number != 1) {
              map = {};
              // The place is counted from 1 over the same sorted list as in Fill, so the gift
              // credited here is the one shown beside the tier. The pointer stays valid because it
              // points into the constant table.
              for (std::size_t position = 1; position <= inviteRewards.size(); ++position) {
                const Value& tier = inviteRewards[position - 1];
                if (tier["id"].ToInteger() != number) continue;
                map = tier["reward_json"];
                if (const auto& detail = DetailOf(position)) gift = &*detail;
              }
            }
            Amounts amounts = AmountsOf(map);
            // The gift shown beside the tier comes with it.
            if (gift && gift->currency == 4) amounts.courseVouchers += gift->num;
            // A tier that gives only a pet leaves all three amounts at 0 and asks for no wallet.
            // The first tier with no vouchers in its map still reaches 20 through its gift.
            if (amounts.coins > 0 || amounts.vouchers > 0 || amounts.courseVouchers > 0) {
              // The service has credited the tier.
              CommonFunc::GetServerMoney();
            }
            Green("恭喜您领取成功");
            // Claimed at once, so that the page offers it no more while the campaign comes again.
            if (number == 1) ifBandAwardReceived = true;
            for (Value& tier : inviteRewards) {
              if (number != 1 && tier["id"].ToInteger() == number) tier.Set("reward_status", 2);
            }
            // Draws the claimed state at once from the members changed above; the load that
            // follows brings the service's own state.
            if (window) window->Refresh();
            Init();
          },
          [this, alive, asked](const api::Rejection& rejection) {
            if (alive.expired() || asked != generation_) return;
            runningFlagGetAward = false;
            Red(rejection);
            if (rejection.response.status == 0) AnswerLost();
          });
}

void InviteCode::InviteCopy() {
  Green("邀请码复制成功");
  Use<gui::Clipboard>().SetText(invite_code);
}

// Used by both the QR code and sharing, so the two lead to the same page; without a user the id in
// the link is 0.
std::string InviteCode::InviteLink() const {
  const std::string host = host::ApplyFilters("Mod.LumikoCommon.Config.defaultLumikoHost").TextOr();
  return fmt::format("{}/h5/event/invitecode/{}?user_id={}", host, activity_id,
                     Use<host::UserRecord>().id.value_or(0));
}

void InviteCode::InviteShare() {
  const std::string host = host::ApplyFilters("Mod.LumikoCommon.Config.defaultLumikoHost").TextOr();
  const std::string link = InviteLink();
  // The picture comes from the site setting, or from the link's host when there is none.
  const std::string site = GetEnvironment().Setting("lumiko_site_url").value_or(host);
  const std::string picture = site + "/images/common/share_img.png";
  const std::string title = host::L("邀请好友领取奖励");
  const std::string description = host::L("《澜苔乡》呼朋唤友一起边玩边学，获取海量澜苔券！");
  const std::string& platform = GetEnvironment().platform;
  Value record;
  if (platform == "ios") {
    record = Record{{"url", link}, {"title", title}, {"des", description}, {"thumb", picture}};
  } else if (platform == "android") {
    // The Android share method takes the same four texts in these fields.
    record = Record{{"url", link}, {"title", description}, {"des", picture}, {"thumb", title}};
  }
  // Counted before the check for a phone, so a press on a computer is counted too.
  Statistic(32, 16, 0);
  // The share bridge answers only on a phone; a computer says where sharing works.
  if (!GetEnvironment().IsPhone()) return Use<ShareApp>().ShowPCPage();
  // The callbacks capture nothing and so do not depend on this object still existing when the
  // share ends; the number passed on tells start (1) from result (2).
  host::ApplyFilters(
      "Mod.LumikoCommon.Share.fire",
      {"url", record,
       Record{{"onStart", MakeFunction([](Args a) { GetStatisticData(a[0].TextOr(), 1); })},
              {"onResult", MakeFunction([](Args a) { GetStatisticData(a[0].TextOr(), 2); })}}});
}

// Events that do not decode, or that name a platform outside the list, are not counted.
void InviteCode::GetStatisticData(std::string_view event, int flag) {
  static constexpr std::string_view kPlatforms[] = {"QQ", "QZONE", "WEIXIN", "WEIXIN_CIRCLE"};
  const auto decoded = json::Decode(event);
  const std::string platform = decoded ? (*decoded)["platform"].TextOr() : "";
  const auto found = std::ranges::find(kPlatforms, platform);
  if (found == std::end(kPlatforms)) return;
  // The platform's place in the list forms the id, so the list's order must not change: "QQ" gives
  // 33 and "WEIXIN", at index 2, gives 35.
  const std::int64_t track = 33 + (found - std::begin(kPlatforms));
  if (flag == 1) return Statistic(track, 16, 0);
  // A result is counted twice, once under its platform and once under the id common to all
  // platforms.
  Statistic(track, 16, 1);
  Statistic(31, 16, 1);
}

// Writes the whole page from the members and changes none of them, so it can run at any refresh,
// also before the first answer.
void InviteCode::Fill(host::Page& page) const {
  // What did not come is not shown as nothing: no code to copy, no binding, no tiers, no friends.
  const bool missing = loadFailed_ && !Loaded();
  page.SetValue("missing", missing);
  page.SetValue("invite_code", invite_code);
  page.SetValue("period", start_time.IsNil() ? std::string()
                                             : fmt::format("活动时间：{} - {}", start_time.TextOr(),
                                                           end_time.TextOr()));
  page.SetValue("banded", ifBanded);
  page.SetValue("band_name", bandName.empty() ? "" : fmt::format("已绑定好友：{}", bandName));
  const Amounts bind = AmountsOf(bandRewards);
  page.SetValue("band_reward", fmt::format("澜苔币x{} 澜苔券x{}", bind.coins, bind.vouchers));
  page.SetValue("band_status", ifBandAwardReceived ? host::L("已领取")
                               : ifBanded          ? host::L("领取")
                                                   : host::L("未绑定"));
  // Claimable only between binding and claiming; the text above follows the same two flags, with
  // claimed taking precedence.
  page.SetValue("band_claimable", ifBanded && !ifBandAwardReceived);
  List tiers;
  std::size_t position = 0;
  // The tiers of an earlier opening may have been reached or claimed since.
  for (const Value& tier : missing ? List{} : inviteRewards) {
    // Raised before use, so the first tier has position 1, as DetailOf expects.
    const auto& detail = DetailOf(++position);
    const Amounts amounts = AmountsOf(tier["reward_json"]);
    // A tier without a status counts as 1: shown as not reached, with no claim offered.
    const std::int64_t status = tier["reward_status"].ToInteger().value_or(1);
    tiers.emplace_back(Record{
        {"id", tier["id"]},
        {"need", fmt::format("邀请{}位好友", tier["invite_count"].ToInteger().value_or(0))},
        {"reward", fmt::format("澜苔币x{} 澜苔券x{} 课程券x{}", amounts.coins, amounts.vouchers,
                               amounts.courseVouchers)},
        {"status", StatusText(status)},
        {"detail", detail ? fmt::format("另赠{}x{}", host::L(detail->info), detail->num) : ""},
        {"detail_icon", detail ? atlas::GetIconUrl(detail->atlas, detail->sprite) : ""},
        {"claimable", status == 3}});
  }
  page.SetValue("tierRows", std::move(tiers));
  List rewards;
  for (const RewardRow& row : kRewardInfo) {
    rewards.emplace_back(
        Record{{"url", GetIconUrl(row.sprite)}, {"name", row.name}, {"info", host::L(row.info)}});
  }
  page.SetValue("rewardInfoRows", std::move(rewards));
  page.SetValue("recordRows", inviteRecords);
  page.SetValue("record_count", fmt::format("已邀请{}位好友", inviteRecords.size()));
}

}  // namespace tovimar::lumiko
