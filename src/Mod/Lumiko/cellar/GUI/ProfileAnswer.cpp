#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"

#include <chrono>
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

/// Per state: the figure worn last, while the service has not taken it.
struct WornFigure {
  std::uint64_t sent = 0;
  std::optional<Record> waiting;
  std::string token;
  /// What the service held when the first of the waiting wears was made, as this device knew it.
  std::optional<std::string> before;
  api::WhenServiceBack again;
};

std::optional<std::string> AssetOf(const Value& ext) {
  const std::string* asset = ext["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

api::RequestConfig UnderWearersToken(const WornFigure& worn, api::RequestConfig request) {
  if (!worn.token.empty()) request.headers = Record{{"Authorization", "Bearer " + worn.token}};
  return request;
}

void SendWorn(WornFigure& worn, std::function<void(const Response&)> answered, bool quiet);

/// A waiting figure that is sent again: unless the service meanwhile holds another one than it
/// held before, worn later elsewhere, which this older one must not replace.
void SendWornAgain(WornFigure& worn) {
  const std::uint64_t sent = ++worn.sent;
  api::Send(UnderWearersToken(worn, {.url = "/users/profile", .quiet = true}),
            [sent](const Response& response) {
              WornFigure& now = Use<WornFigure>();
              if (sent != now.sent || !now.waiting || response.status == 0) return;
              const Value& held = response.data["data"]["ext_data"];
              const std::optional<std::string> asset = AssetOf(held);
              if (response.Accepted() && asset != now.before && asset != AssetOf(*now.waiting)) {
                log::Info("WornFigure", "{} was worn elsewhere since; the waiting one is dropped",
                          asset.value_or(""));
                now.waiting.reset();
                now.again.Stop();
                if (Store::LumikoToken() == now.token) KeepOwnProfile(response.data["data"]);
                return;
              }
              SendWorn(now, {}, true);
            });
}

void SendWorn(WornFigure& worn, std::function<void(const Response&)> answered, bool quiet) {
  const std::uint64_t sent = ++worn.sent;
  api::Send(
      UnderWearersToken(
          worn, {.method = "PUT", .url = "/users/profile", .data = *worn.waiting, .quiet = quiet}),
      [sent, answered](const Response& response) {
        WornFigure& now = Use<WornFigure>();
        // A later wear has taken this one's place.
        if (sent != now.sent) return;
        if (response.status == 0) {
          if (!now.again.IsActive()) {
            now.again.Start(
                [] {
                  WornFigure& waiting = Use<WornFigure>();
                  if (!waiting.waiting) return waiting.again.Stop();
                  SendWornAgain(waiting);
                },
                kWornFigureAgain);
          }
        } else {
          const Record taken = *now.waiting;
          now.waiting.reset();
          now.again.Stop();
          const auto& info = Use<host::UserRecord>().info;
          if (response.Accepted() && info && info->IsRecord() &&
              Store::LumikoToken() == now.token) {
            info->Set("ext_data", taken);
          }
        }
        if (answered) answered(response);
      });
}

}  // namespace

void SendWornFigure(Record ext, std::function<void(const Response&)> answered) {
  WornFigure& worn = Use<WornFigure>();
  const std::string token = Store::LumikoToken();
  if (!worn.waiting || worn.token != token) worn.before = WornAsset();
  worn.waiting = std::move(ext);
  worn.token = token;
  SendWorn(worn, std::move(answered), false);
}

std::optional<std::string> WornAsset() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return std::nullopt;
  const std::string* asset = (*info)["ext_data"]["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

}  // namespace tovimar::lumiko
