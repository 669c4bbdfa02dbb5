#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"

#include <chrono>
#include <map>
#include <utility>

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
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

WornFigure& WornBy(std::int64_t wearer) { return Use<WornFigures>().byWearer[wearer]; }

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
              if (wear != now.wears || !now.waiting || response.status == 0) return;
              const Value& held = response.data["data"]["ext_data"];
              const std::optional<std::string> asset = AssetOf(held);
              if (response.Accepted() && asset != now.before && asset != AssetOf(*now.waiting)) {
                log::Info("WornFigure", "{} was worn elsewhere since; the waiting one is dropped",
                          asset.value_or(""));
                now.waiting.reset();
                now.again.Stop();
                if (IsSignedIn(wearer)) KeepOwnProfile(response.data["data"]);
                return;
              }
              SendWorn(wearer, {}, true);
            });
}

void SendWorn(std::int64_t wearer, std::function<void(const Response&)> answered, bool quiet) {
  WornFigure& worn = WornBy(wearer);
  ++worn.underWay;
  const std::uint64_t wear = worn.wears;
  api::Send(UnderWearersToken(
                wearer, worn,
                {.method = "PUT", .url = "/users/profile", .data = *worn.waiting, .quiet = quiet}),
            [wearer, wear, answered](const Response& response) {
              WornFigure& now = WornBy(wearer);
              --now.underWay;
              // A later wear has taken this one's place.
              if (wear != now.wears) return;
              if (response.status == 0) {
                if (!now.again.IsActive()) {
                  now.again.Start(
                      [wearer] {
                        if (!WornBy(wearer).waiting) return WornBy(wearer).again.Stop();
                        SendWornAgain(wearer);
                      },
                      kWornFigureAgain);
                }
              } else {
                const Record taken = *now.waiting;
                now.waiting.reset();
                now.again.Stop();
                // The wearer sees it on herself, also when she has signed in again meanwhile.
                const auto& info = Use<host::UserRecord>().info;
                if (response.Accepted() && info && info->IsRecord() && IsSignedIn(wearer)) {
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
  worn.waiting = std::move(ext);
  worn.token = Store::LumikoToken();
  SendWorn(wearer, std::move(answered), false);
}

std::optional<std::string> WornAsset() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return std::nullopt;
  const std::string* asset = (*info)["ext_data"]["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

}  // namespace tovimar::lumiko
