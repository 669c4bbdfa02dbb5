#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"

#include <chrono>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/cellar/UserConsole/UserInfo.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {

ProfileLevel LevelOf(const Value& selfLevel) {
  if (!selfLevel.IsRecord()) return {};
  return {.current_level = selfLevel["current_level"].ToInteger().value_or(1),
          .current_exp = selfLevel["current_exp"].ToInteger().value_or(0),
          .next_exp = selfLevel["next_exp"].ToInteger().value_or(0)};
}

ProfileMoney MoneyOf(const Value& userWallets) {
  ProfileMoney money;
  if (!userWallets.IsList()) return money;
  for (const Value& wallet : userWallets.Items()) {
    const std::int64_t amount = wallet["amount"].ToInteger().value_or(0);
    switch (wallet["currency_id"].ToInteger().value_or(0)) {
      case 1:
        money.goldcoin = amount;
        break;
      case 2:
        money.brindlecoin = amount;
        break;
      case 4:
        money.brindleCoupon = amount;
        break;
      default:
        break;
    }
  }
  return money;
}

ProfileMoney OwnMoney(const ProfileMoney& fromProfile) {
  const Value wallets = Use<Store>().Get(keys::kUserInfo)["user_wallets"];
  return wallets.IsList() ? MoneyOf(wallets) : fromProfile;
}

WearOutcome OutcomeOf(const Response& response) {
  if (response.status == 0 || response.status >= 500) return WearOutcome::Waiting;
  return response.Accepted() ? WearOutcome::Taken : WearOutcome::Refused;
}

std::string RefusalOf(const Response& response) {
  const std::string message = response.data["message"].TextOr();
  return message.empty() ? host::L("更换失败") : message;
}

void KeepOwnProfile(const Value& profile) {
  if (const auto& info = Use<host::UserRecord>().info; info && info->IsRecord()) {
    Value ext = (*info)["ext_data"].IsRecord() ? (*info)["ext_data"] : Value(Record{});
    ext.Set("player_info", profile["ext_data"]["player_info"]);
    info->Set("ext_data", ext);
  }
  Use<Store>().Set(keys::kUserInfo, profile);
}

namespace {

constexpr std::chrono::seconds kWornFigureAgain{30};

/// The figure that one user wore last, while the service has not taken it.
struct WornFigure {
  /// Counts the wears, so that an answer knows whether a later wear has taken its place.
  std::uint64_t wears = 0;
  /// Requests of this figure on their way: a retry waits for them to answer.
  int underWay = 0;
  std::optional<Record> waiting;
  /// The figure that was still waiting when the newest one was worn: it waits again should the
  /// service refuse the newest, which is then taken off again.
  std::optional<Record> earlier;
  /// The wearer's token when she wore it, for as long as she is not the one signed in.
  std::string token;
  /// What the service held when the first of the waiting wears was made, as this device knew it.
  std::optional<std::string> before;
  api::WhenServiceBack again;
};

/// Per state: the waiting figures of each user who wore one on this device, by user id, so that
/// a sibling's wear does not take the place of one still waiting.
struct WornFigures {
  std::map<std::int64_t, WornFigure> byWearer;
};

std::optional<std::string> AssetOf(const Value& ext) {
  const std::string* asset = ext["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

bool IsSignedIn(std::int64_t wearer) { return Use<host::UserRecord>().id == wearer; }

/// The wearer's figure goes under her own token: the newest one while she is signed in.
api::RequestConfig UnderWearersToken(std::int64_t wearer, const WornFigure& worn,
                                     api::RequestConfig request) {
  const std::string token = IsSignedIn(wearer) ? Store::LumikoToken() : worn.token;
  if (!token.empty()) request.headers = Record{{"Authorization", "Bearer " + token}};
  return request;
}

/// The signed-in user's player here wears `asset`.
void WearHere(const std::optional<std::string>& asset) {
  if (!asset || asset->empty() || *asset == host::PlayerController::GetMainAssetPath()) return;
  host::PlayerController::SetMainPlayerAssetName(*asset);
  UserInfo::RestoreAvatar(*asset);
}

WornFigure& WornBy(std::int64_t wearer) { return Use<WornFigures>().byWearer[wearer]; }

/// Where a wearer's waiting figure lasts across runs of the client. The token does not: the
/// figure goes at her next sign-in.
std::string UnsentKey(std::int64_t wearer) { return fmt::format("WornFigureUnsent{}", wearer); }

void Note(std::int64_t wearer, const WornFigure& worn) {
  Record noted{{"ext", *worn.waiting}};
  if (worn.before) noted.Set("before", *worn.before);
  Use<host::LocalData>().SaveLocalData(UnsentKey(wearer), std::move(noted));
}

void Forget(std::int64_t wearer) { Use<host::LocalData>().SaveLocalData(UnsentKey(wearer), {}); }

void SendWornAgain(std::int64_t wearer);

/// Tries again soon after the service answers anything, and every 30 s meanwhile.
void KeepTrying(std::int64_t wearer) {
  WornFigure& worn = WornBy(wearer);
  if (worn.again.IsActive()) return;
  worn.again.Start(
      [wearer] {
        if (!WornBy(wearer).waiting) return WornBy(wearer).again.Stop();
        SendWornAgain(wearer);
      },
      kWornFigureAgain);
}

void SendWorn(std::int64_t wearer, std::function<void(const Response&)> answered, bool quiet);

/// A waiting figure that is sent again: unless the service meanwhile holds another one than it
/// held before, worn later elsewhere, which this older one must not replace. One try at a time.
void SendWornAgain(std::int64_t wearer) {
  WornFigure& worn = WornBy(wearer);
  if (worn.underWay > 0) return;
  ++worn.underWay;
  const std::uint64_t wear = worn.wears;
  api::Send(UnderWearersToken(wearer, worn, {.url = "/users/profile", .quiet = true}),
            [wearer, wear](const Response& response) {
              WornFigure& now = WornBy(wearer);
              --now.underWay;
              if (wear != now.wears || !now.waiting) return;
              if (OutcomeOf(response) == WearOutcome::Waiting) return;
              const Value& held = response.data["data"]["ext_data"];
              const std::optional<std::string> asset = AssetOf(held);
              if (response.Accepted() && asset != now.before && asset != AssetOf(*now.waiting)) {
                log::Info("WornFigure", "{} was worn elsewhere since; the waiting one is dropped",
                          asset.value_or(""));
                now.waiting.reset();
                now.again.Stop();
                Forget(wearer);
                if (IsSignedIn(wearer)) {
                  KeepOwnProfile(response.data["data"]);
                  WearHere(asset);
                }
                return;
              }
              // Refused now, it is taken off again: the wearer wears what the service holds, and
              // hears why.
              SendWorn(
                  wearer,
                  [wearer, profile = response.data["data"]](const Response& answer) {
                    if (OutcomeOf(answer) != WearOutcome::Refused || !IsSignedIn(wearer)) return;
                    if (WornBy(wearer).waiting) return;
                    if (profile.IsRecord()) {
                      KeepOwnProfile(profile);
                      WearHere(AssetOf(profile["ext_data"]));
                      Use<UserInfoPage>().RefreshShown();
                    }
                    api::ToastFailure(RefusalOf(answer), host::kNoticeRed);
                  },
                  true);
            });
}

void SendWorn(std::int64_t wearer, std::function<void(const Response&)> answered, bool quiet) {
  WornFigure& worn = WornBy(wearer);
  ++worn.underWay;
  const std::uint64_t wear = worn.wears;
  api::Send(
      UnderWearersToken(
          wearer, worn,
          {.method = "PUT", .url = "/users/profile", .data = *worn.waiting, .quiet = quiet}),
      [wearer, wear, answered](const Response& response) {
        WornFigure& now = WornBy(wearer);
        --now.underWay;
        // A later wear has taken this one's place.
        if (wear != now.wears) return;
        const WearOutcome outcome = OutcomeOf(response);
        if (outcome == WearOutcome::Waiting) {
          Note(wearer, now);
          KeepTrying(wearer);
        } else if (outcome == WearOutcome::Refused && now.earlier) {
          now.waiting = std::exchange(now.earlier, std::nullopt);
          Note(wearer, now);
          KeepTrying(wearer);
        } else {
          const Record taken = *now.waiting;
          now.waiting.reset();
          now.earlier.reset();
          now.again.Stop();
          Forget(wearer);
          // The wearer sees it on herself, also when she has signed in again meanwhile.
          const auto& info = Use<host::UserRecord>().info;
          if (outcome == WearOutcome::Taken && info && info->IsRecord() && IsSignedIn(wearer)) {
            info->Set("ext_data", taken);
          }
        }
        if (answered) answered(response);
      });
}

}  // namespace

void SendWornFigure(Record ext, std::function<void(const Response&)> answered) {
  const std::int64_t wearer = Use<host::UserRecord>().id.value_or(0);
  WornFigure& worn = WornBy(wearer);
  if (!worn.waiting) worn.before = WornAsset();
  ++worn.wears;
  worn.earlier = std::exchange(worn.waiting, std::move(ext));
  worn.token = Store::LumikoToken();
  SendWorn(wearer, std::move(answered), false);
}

void ResumeWornFigure() {
  const std::optional<std::int64_t> wearer = Use<host::UserRecord>().id;
  if (!wearer) return;
  WornFigure& worn = WornBy(*wearer);
  // Still waiting in this run: it is on its way already.
  if (worn.waiting) return;
  const Value noted = Use<host::LocalData>().LoadLocalData(UnsentKey(*wearer));
  if (!noted["ext"].IsRecord()) return;
  ++worn.wears;
  worn.waiting = noted["ext"].Fields();
  worn.before = noted["before"].ToText();
  worn.token = Store::LumikoToken();
  // She wears it here meanwhile, as she did when she wore it.
  if (const auto& info = Use<host::UserRecord>().info; info && info->IsRecord()) {
    Value ext = (*info)["ext_data"].IsRecord() ? (*info)["ext_data"] : Value(Record{});
    ext.Set("player_info", (*worn.waiting)["player_info"]);
    info->Set("ext_data", ext);
  }
  WearHere(AssetOf(*worn.waiting));
  KeepTrying(*wearer);
  SendWornAgain(*wearer);
}

std::optional<std::string> WornAsset() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return std::nullopt;
  const std::string* asset = (*info)["ext_data"]["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

}  // namespace tovimar::lumiko
