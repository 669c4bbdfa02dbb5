#include "local/lumiko/Skins.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The skins page: the skins on offer with what the caller owns and wears, and buying one with
// the wallet.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kPerPage = 8;
constexpr std::int64_t kMostPerPage = 50;
/// So that no offset overflows.
constexpr std::int64_t kLastPage = 1'000'000;

std::string Now() { return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())); }

/// The columns of a skin row, with whether the caller owns it.
std::string Select(std::string_view rest) {
  return fmt::format("SELECT s.*, {} AS owned FROM skins s {}", skins::kOwned, rest);
}

Record Item(const Value& row, const std::string& worn) {
  Record item{{"id", row["id"]},
              {"item_path", row["itemPath"]},
              {"item_desc", row["itemDesc"]},
              {"unlock_type", row["unlockType"]},
              {"series", row["series"]},
              {"is_owned", row["owned"].ToInteger().value_or(0) != 0 ? 1 : 0},
              {"is_used", row["itemPath"].TextOr() == worn ? 1 : 0}};
  if (!row["itemName"].IsNil()) item.Set("item_name", row["itemName"]);
  if (!row["kelvName"].IsNil()) item.Set("kelv_name", row["kelvName"]);
  if (!row["shopId"].IsNil()) {
    Record shop{{"id", row["shopId"]}};
    for (const auto& [field, column] :
         {std::pair{"currency_id", "currencyId"}, std::pair{"price", "price"},
          std::pair{"currency_id_two", "currencyIdTwo"}, std::pair{"price_two", "priceTwo"}}) {
      if (!row[column].IsNil()) shop.Set(field, row[column]);
    }
    item.Set("prop_shop", std::move(shop));
  }
  return item;
}

Reply ListSkins(const Call& call) {
  const std::int64_t user = users::Caller(call);
  std::string where = "WHERE 1 = 1";
  List arguments{user, user, user};
  if (call.Has("gender")) {
    where += " AND s.series = ?";
    arguments.emplace_back(call.Integer("gender"));
  }
  if (call.Has("is_owned")) {
    where += call.Integer("is_owned") != 0 ? " AND owned = 1" : " AND owned = 0";
  }
  const std::int64_t perPage =
      call.Has("per_page") ? std::clamp<std::int64_t>(call.Integer("per_page"), 1, kMostPerPage)
                           : kPerPage;
  const std::int64_t page =
      std::clamp<std::int64_t>(call["page"].ToInteger().value_or(1), 1, kLastPage);
  const List all = Db().Rows(Select(where + " ORDER BY s.id"), arguments);
  const auto total = static_cast<std::int64_t>(all.size());
  const std::string worn = skins::PlayerInfo(user)["asset"].TextOr();
  List items;
  for (std::int64_t index = (page - 1) * perPage; index < std::min(total, page * perPage); ++index)
    items.emplace_back(Item(all[static_cast<std::size_t>(index)], worn));
  return Reply::Json(
      200, Record{{"code", 200},
                  {"message", "success"},
                  {"data", std::move(items)},
                  {"pages", Record{{"current_page", page},
                                   {"per_page", perPage},
                                   {"total", total},
                                   {"last_page",
                                    std::max<std::int64_t>((total + perPage - 1) / perPage, 1)}}}});
}

std::string_view CurrencyName(std::int64_t currency) {
  switch (currency) {
    case 1:
      return "澜苔币";
    case 2:
      return "澜苔券";
    case 3:
      return "澜苔星";
    default:
      return "课程券";
  }
}

Reply Purchase(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value row =
      Db().Row(Select("WHERE s.shopId = ?"), {user, user, user, call["prop_shop_id"]});
  Require(!row.IsNil(), Reason::NotFound, "商品不存在");
  Require(row["owned"].ToInteger().value_or(0) == 0, Reason::Taken, "你已经拥有这个皮肤了");
  const std::int64_t type = call["currency_type"].ToInteger().value_or(0);
  const Value currency = type == 1 ? row["currencyId"] : type == 2 ? row["currencyIdTwo"] : Value();
  const Value price = type == 1 ? row["price"] : type == 2 ? row["priceTwo"] : Value();
  Require(!currency.IsNil() && !price.IsNil(), Reason::BadArguments, "不支持这种支付方式");
  const double held =
      Db().Cell("SELECT amount FROM wallets WHERE userId = ? AND currencyId = ?", {user, currency})
          .ToNumber()
          .value_or(0);
  Require(held >= price.ToInteger().value_or(0), Reason::NotAllowed,
          fmt::format("{}不足", CurrencyName(currency.ToInteger().value_or(0))));
  wallets::Credit(user, currency.ToInteger().value_or(0), -price.ToInteger().value_or(0));
  Db().Run("INSERT INTO userSkins(userId, skinId, createdAt) VALUES (?, ?, ?)",
           {user, row["id"], Now()});
  return Answer(Record{{"user_wallets", users::Profile(user)["user_wallets"]}});
}

}  // namespace

void AddSkins(Router& router) {
  router.Add(kApi, {{"GET", "/skins", ListSkins}, {"POST", "/shop/purchase", Purchase}});
}

}  // namespace tovimar::local::lumiko::routes
