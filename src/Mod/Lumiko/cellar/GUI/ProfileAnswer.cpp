#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"

#include <chrono>
#include <utility>

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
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
  api::WhenServiceBack again;
};

void SendWorn(WornFigure& worn, std::function<void(const Response&)> answered) {
  const std::uint64_t sent = ++worn.sent;
  api::RequestConfig request{.method = "PUT", .url = "/users/profile", .data = *worn.waiting};
  if (!worn.token.empty()) request.headers = Record{{"Authorization", "Bearer " + worn.token}};
  api::Send(std::move(request), [sent, answered](const Response& response) {
    WornFigure& now = Use<WornFigure>();
    // A later wear has taken this one's place.
    if (sent != now.sent) return;
    if (response.status == 0) {
      if (!now.again.IsActive()) {
        now.again.Start(
            [] {
              WornFigure& waiting = Use<WornFigure>();
              if (!waiting.waiting) return waiting.again.Stop();
              SendWorn(waiting, {});
            },
            kWornFigureAgain);
      }
    } else {
      const Record taken = *now.waiting;
      now.waiting.reset();
      now.again.Stop();
      const auto& info = Use<host::UserRecord>().info;
      if (response.Accepted() && info && info->IsRecord() && Store::LumikoToken() == now.token) {
        info->Set("ext_data", taken);
      }
    }
    if (answered) answered(response);
  });
}

}  // namespace

void SendWornFigure(Record ext, std::function<void(const Response&)> answered) {
  WornFigure& worn = Use<WornFigure>();
  worn.waiting = std::move(ext);
  worn.token = Store::LumikoToken();
  SendWorn(worn, std::move(answered));
}

std::optional<std::string> WornAsset() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return std::nullopt;
  const std::string* asset = (*info)["ext_data"]["player_info"]["asset"].AsString();
  return asset ? std::optional(*asset) : std::nullopt;
}

}  // namespace tovimar::lumiko
