/*
 * Runs the skins page: it keeps the chosen skin, the filters and one page of the service's list,
 * and draws them into whichever host page was handed to it last. Events from that page change the
 * state and then either redraw it or ask for the list again. List requests go through
 * GetSkinItems, which holds a lock and a ticket so that an outdated answer cannot fill the grid. A
 * purchase runs from the confirm dialog through the chosen price to the service, and wearing a
 * skin changes the figure first and takes it back on a refusal. StaticInit has to run before a
 * page is first filled, because it supplies the active skin and clears the filters.
 */
#include "Mod/Lumiko/cellar/GUI/PersonalData/Skin.h"

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"
#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "engine/core/Log.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

// The confirm dialog at 31 lies over the page at 20, and the share popup, at 35 in ShareSkin, lies
// over both.
constexpr int kPageZOrder = 20;
constexpr int kConfirmZOrder = 31;

std::string NameOf(const Value& item) {
  return item["item_name"].ToText().value_or(item["kelv_name"].TextOr());
}

// Builds one price of an item. The index, 1 or 2, tells the item's two currencies apart: it
// travels through the confirm dialog and is what the purchase sends as `currency_type`. The icon
// key is left out when the currency has no icon, so readers fall back to empty text.
Record Price(const Value& currency, const Value& price, int index) {
  Record record{{"num", price}, {"id", currency}, {"index", index}};
  if (std::string icon = Skin::PriceIcon(currency); !icon.empty())
    record.Set("currency_icon", std::move(icon));
  return record;
}

/// How the item is had, for a locked one that cannot be bought.
std::string HowToGet(const Value& item) {
  // A missing or non-numeric `unlock_type` counts as 0 and gets the default text, as does a number
  // without a case here.
  switch (item["unlock_type"].ToInteger().value_or(0)) {
    case 1:
      return host::L("升级为正式账号后获得");
    case 2:
      return host::L("绑定家长微信后获得");
    case 4:
      return host::L("参加活动获得");
    default:
      return host::L("暂未拥有");
  }
}

// The row's index comes back as the argument of "unlock_pay", where it selects the currency to pay
// with.
Record PriceRow(const Value& price) {
  return {{"icon", price["currency_icon"].TextOr()},
          {"num", price["num"].ToString()},
          {"index", price["index"]}};
}

}  // namespace

void Skin::Register(Lifetime& owner) {
  // The personal centre's dress-up tab, with the sub page that it shows this page in.
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.Skin.ChooseTab", [](Args arguments) {
    Skin& skin = Use<Skin>();
    // StaticInit leaves the lock alone. Were it still set from an earlier visit, GetSkinItems
    // below would only note that it must ask again and send nothing. The answer still on its way
    // is then dropped by its ticket.
    skin.requestLock = false;
    skin.StaticInit();
    const auto page = arguments[0].AsObject<host::Page>();
    if (page) page->SetValue("embedded", true);
    skin.OnInit(page);
    skin.RefreshPage();
    skin.GetSkinItems(skin.search_params, true);
  }));
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.Skin.ShowPage", [] {
    Skin& skin = Use<Skin>();
    skin.StaticInit();
    skin.requestLock = false;
    skin.ShowPage();
    skin.GetSkinItems(skin.search_params, true);
  }));
}

// The ids are what the query carries. The first option has none, which stands for no filter at
// all.
const List& Skin::gender_opts() {
  static const List kOptions{
      Record{{"title", "全部系列"}}, Record{{"id", 1}, {"title", "小哥哥系列"}},
      Record{{"id", 2}, {"title", "小姐姐系列"}}, Record{{"id", 3}, {"title", "角色扮演系列"}}};
  return kOptions;
}

// The ids differ in type, the number 1 and the text "0"; Choose compares them as text but puts the
// option's own value into the query.
const List& Skin::ownership_opts() {
  static const List kOptions{Record{{"title", "显示全部"}}, Record{{"id", 1}, {"title", "已拥有"}},
                             Record{{"id", "0"}, {"title", "未拥有"}}};
  return kOptions;
}

// A currency id that does not read as an integer has no icon; the others are looked up by the pet
// tab.
std::string Skin::PriceIcon(const Value& currencyId) {
  const auto currency = currencyId.ToInteger();
  return currency ? Pet::PriceIcon(*currency) : std::string();
}

// Works on its own copy and returns it, so the service's answer is not changed. With `currency_id`
// 5 and `price` 300 the item gains `currency` {num 300, id 5, index 1}; the second pair of fields
// gives `currency_two` with index 2 in the same way. An item without a `prop_shop` record comes
// back as it was.
Value Skin::WithPrices(Value item) {
  const Value shop = item["prop_shop"];
  if (!shop.IsRecord()) return item;
  const bool first = !shop["currency_id"].IsNil();
  const bool second = !shop["currency_id_two"].IsNil();
  if (first) item.Set("currency", Price(shop["currency_id"], shop["price"], 1));
  if (second) item.Set("currency_two", Price(shop["currency_id_two"], shop["price_two"], 2));
  item.Set("pay_methods", first && second ? 2 : first ? 1 : 0);
  return item;
}

std::string Skin::GetImageUrl(std::string_view name, std::string_view type) {
  return atlas::GetIconUrl(type == "common" ? "common1" : "fashionPets", name);
}

// Neither the page, the request lock nor `currentSkin` is reset here, so callers lower the lock
// themselves before asking for a list.
void Skin::StaticInit() {
  const auto& info = Use<host::UserRecord>().info;
  const Value player = info ? (*info)["ext_data"]["player_info"] : Value();
  // The worn skin is built from the user's record and has no id. It therefore matches no listed
  // skin that has one: no such row is marked as selected, and a loaded list does not replace it
  // until the user picks a row.
  Record active{{"item_name", player["asset_name"].ToText().value_or(host::L("我的皮肤"))},
                {"item_desc", player["asset_desc"].TextOr()},
                {"is_owned", 1},
                {"is_used", 1}};
  if (!player["asset"].IsNil()) active.Set("item_path", player["asset"]);
  active_item = std::move(active);
  active_price = Record{};
  unlock_item = Value();
  item_list.clear();
  items_pagination = Record{};
  listCame_ = false;
  search_params = Record{};
  show_description = false;
  selected_gender = Value();
  selected_ownership = Value();
  isGenderListShow = false;
  isOwnerListShow = false;
  active_tab_idx = 1;
}

void Skin::OnInit(const std::shared_ptr<host::Page>& page) {
  // Held weakly: the page belongs to its window or to the personal centre, and once it is gone
  // GetPageCtrl gives null and the redraws are skipped. A null page leaves the state usable but
  // binds no events.
  page_ = page;
  if (!page) return;
  page->On("skin_select", [this](Args arguments) {
    // Only the skins of the list now held can be chosen; a press that names another id does
    // nothing.
    for (const Value& item : item_list) {
      if (item["id"] == arguments[0]) return SelectItem(item);
    }
  });
  page->On("skin_desc", [this] {
    show_description = !show_description;
    RefreshPage();
  });
  page->On("skin_buy", [this] { ShowPopup(); });
  page->On("skin_wear", [this] { UseItem(active_item); });
  page->On("skin_share",
           [this] { ShareSkin::ShowPage(List{active_item}, ShareSkin::kFromPersonalCentre); });
  page->On("gender_toggle", [this] {
    // Opening one filter's choices closes the other's, so the two are not open together.
    isGenderListShow = !isGenderListShow;
    isOwnerListShow = false;
    RefreshPage();
  });
  page->On("owner_toggle", [this] {
    isOwnerListShow = !isOwnerListShow;
    isGenderListShow = false;
    RefreshPage();
  });
  page->On("choose_gender", [this](Args arguments) { Choose("gender", arguments[0]); });
  page->On("choose_owner", [this](Args arguments) { Choose("is_owned", arguments[0]); });
  page->On("page_prev", [this] { Turn(-1); });
  page->On("page_next", [this] { Turn(1); });
  page->On("skin_close", [this] { ClosePage(); });
  page->OnRefresh([this] {
    if (const auto shown = page_.lock()) Fill(*shown);
  });
}

// Sets one filter and asks for its first page. For ownership, "0" from the page finds the option
// whose id is the text "0" and the query gets `is_owned` "0". The key "all", which Fill gives to
// the option without id, matches none, so the id stays nil and the filter is taken out of the
// query.
void Skin::Choose(std::string_view key, const Value& chosen) {
  const bool gender = key == "gender";
  // The page names each option by the text of its id; the option itself holds the id's type.
  Value id;
  for (const Value& option : gender ? gender_opts() : ownership_opts()) {
    if (!option["id"].IsNil() && option["id"].ToString() == chosen.ToString()) id = option["id"];
  }
  (gender ? selected_gender : selected_ownership) = id;
  isGenderListShow = false;
  isOwnerListShow = false;
  if (id.IsNil()) {
    search_params.MutableRecord().Erase(key);
  } else {
    search_params.Set(key, id);
  }
  // The page number belonged to the list before; the new filter may have fewer pages.
  search_params.Set("page", 1);
  // The pages of the list before are not this one's: 下一页 pressed before its list comes would
  // ask for a page that it may not have.
  items_pagination = Record{};
  listCame_ = false;
  GetSkinItems(search_params, true);
  RefreshPage();
}

// Counts from the last list that came, not from the page last asked for. At page 2 of 3 a step of
// 1 asks for page 3, and at 3 the next would be 4, which is past the end and ignored. After Choose
// has emptied the pagination both numbers default to 1, so neither direction sends anything.
void Skin::Turn(std::int64_t by) {
  const std::int64_t current = items_pagination["current_page"].ToInteger().value_or(1);
  const std::int64_t last = items_pagination["last_page"].ToInteger().value_or(1);
  const std::int64_t next = current + by;
  if (next < 1 || next > last) return;
  search_params.Set("page", next);
  GetSkinItems(search_params, true);
}

std::string Skin::PageText() const {
  // No count before a list of the chosen filter comes, nor while the grid says that it did not:
  // the pages of the list before are not this one's.
  if (!listCame_ || listMissing_) return {};
  // Pages 2 of 5 read "2/5"; an answer without page numbers reads "1/1".
  return fmt::format("{}/{}", items_pagination["current_page"].ToInteger().value_or(1),
                     items_pagination["last_page"].ToInteger().value_or(1));
}

// Writes the whole state into the page on each refresh and changes none of it, so handlers need
// only alter the fields and refresh.
void Skin::Fill(host::Page& page) const {
  const Value& active = active_item;
  List rows;
  for (const Value& item : item_list) {
    // The grid has room for one price: the first currency, or the second where there is no first.
    // With neither, `price` is nil, and the row is marked as not priced.
    const Value& price = item["currency"].IsRecord() ? item["currency"] : item["currency_two"];
    const std::string name = NameOf(item);
    rows.emplace_back(Record{{"id", item["id"]},
                             {"name", name},
                             {"initial", utf8::Sub(name, 0, 1)},
                             {"owned", item["is_owned"].ToInteger() == 1},
                             {"used", item["is_used"].ToInteger() == 1},
                             {"selected", !active.IsNil() && item["id"] == active["id"]},
                             {"priced", price.IsRecord()},
                             {"price", price["num"].ToString()},
                             {"icon", price["currency_icon"].TextOr()}});
  }
  // Has to come before the next line, which moves the rows away. An empty list that did come sets
  // no such flag.
  page.SetValue("skins_missing", rows.empty() && listMissing_);
  page.SetValue("skinRows", std::move(rows));
  const bool owned = active["is_owned"].ToInteger() == 1;
  // An unowned skin is either buyable, when it has a shop record, or locked; the text on how to
  // get it is filled for the locked case alone.
  const bool buyable = !owned && active["prop_shop"].IsRecord();
  page.SetValues(Record{
      {"active_name", active.IsNil() ? std::string() : NameOf(active)},
      {"active_desc", active["item_desc"].TextOr()},
      {"show_description", show_description},
      {"active_owned", owned},
      {"active_used", active["is_used"].ToInteger() == 1},
      {"active_buyable", buyable},
      {"active_locked_text", !owned && !buyable ? HowToGet(active) : std::string()},
      {"gender_title",
       [&] {
         // With no filter chosen the selection is nil, which matches the first option, the one
         // without id.
         for (const Value& option : gender_opts())
           if (option["id"] == selected_gender) return option["title"].TextOr();
         return std::string();
       }()},
      {"owner_title",
       [&] {
         for (const Value& option : ownership_opts())
           if (option["id"] == selected_ownership) return option["title"].TextOr();
         return std::string();
       }()},
      {"gender_open", isGenderListShow},
      {"owner_open", isOwnerListShow},
      {"page_text", PageText()},
      {"menu_title", host::L(kMenu.title)},
      {"tab_title", host::L(kMenu.tab.title)},
  });
  List genders;
  // "all" stands in for the missing id because the page needs some text to send back; it must not
  // equal the text of a real id, or Choose would take it for that option.
  for (const Value& option : gender_opts())
    genders.emplace_back(Record{{"key", option["id"].IsNil() ? "all" : option["id"].ToString()},
                                {"title", option["title"]}});
  List owners;
  for (const Value& option : ownership_opts())
    owners.emplace_back(Record{{"key", option["id"].IsNil() ? "all" : option["id"].ToString()},
                               {"title", option["title"]}});
  page.SetValue("genderRows", std::move(genders));
  page.SetValue("ownerRows", std::move(owners));
}

void Skin::RefreshPage() {
  const auto page = GetPageCtrl();
  if (!page || !page->IsOpen()) return;
  page->Refresh(0ms);
  // The figure is loaded again after the redraw, from the name that LoadAsset kept.
  LoadAsset(currentSkin);
}

void Skin::SelectItem(const Value& item) {
  // Pressing the skin already chosen neither closes its description nor loads its figure again.
  if (!active_item.IsNil() && item["id"] == active_item["id"]) return;
  active_item = item;
  show_description = false;
  if (const auto page = GetPageCtrl(); page && page->IsOpen()) page->Refresh(0ms);
  LoadAsset(item["item_path"].TextOr());
}

void Skin::LoadAsset(const std::string& filename) {
  // Kept even while no page is open, so that a later RefreshPage knows which figure to load.
  currentSkin = filename;
  const auto page = GetPageCtrl();
  if (page && page->IsOpen()) preview_.LoadAsset(page, filename);
}

void Skin::RefreshAnims(const std::string& filepath, std::optional<int> tryCount) {
  preview_.RefreshAnims(GetPageCtrl(), filepath, tryCount);
}

void Skin::GetSkinItems(const Value& params, bool clear) {
  // Happens before the lock is looked at, so the old skins leave the list even when the new
  // request has to wait.
  if (clear) item_list.clear();
  show_description = false;
  // One list is asked for at a time; the one on its way is of the filter or page before, so its
  // skins would stand under this one's title.
  if (requestLock) {
    askAgain_ = true;
    return;
  }
  requestLock = true;
  askAgain_ = false;
  // Requests can overlap, since opening the page or the tab lowers the lock. An answer with an
  // older ticket returns without touching the lock, which by then belongs to the newer request.
  const std::uint64_t ticket = ++listTicket_;
  Use<api::BaseRequest>()
      .Get("/skins", params.IsRecord() ? std::optional(params.Fields()) : std::nullopt)
      .Done(
          [this, ticket](const api::Response& response) {
            // A tab chosen meanwhile sent a newer request, whose answer is the one to show.
            if (ticket != listTicket_) return;
            if (std::exchange(askAgain_, false)) {
              // The lock must be down before the call, or it would only set `askAgain_` again and
              // send nothing. The current `search_params` are used, so several choices made while
              // waiting end in one request for the last of them.
              requestLock = false;
              return GetSkinItems(search_params, true);
            }
            listAgain_.Stop();
            const Value& pages = response.data["pages"];
            items_pagination = pages.IsRecord() ? pages : Value(Record{});
            const Value& data = response.data["data"];
            // Prices are worked out as the items arrive; Fill and the confirm dialog read
            // `currency` and `currency_two`, not the shop record's own fields.
            for (const Value& item : data.Items()) item_list.push_back(WithPrices(item));
            // The chosen skin is shown as the service lists it now: owned, say, once bought.
            for (const Value& item : item_list) {
              if (!active_item.IsNil() && item["id"] == active_item["id"]) active_item = item;
              if (!unlock_item.IsNil() && item["id"] == unlock_item["id"]) unlock_item = item;
            }
            // An answer that holds no list counts as missing, while an empty list is a valid
            // result.
            listMissing_ = !data.IsList();
            listCame_ = true;
            ShowLoaded();
            requestLock = false;
          },
          [this, ticket](const api::Rejection& rejection) {
            if (ticket != listTicket_) return;
            log::Error(kTag, "GetSkinItems: {} {}", rejection.response.status,
                       rejection.response.data.ToString());
            requestLock = false;
            // A choice made during the failed request is sent at once, and the failure of the old
            // one is not shown.
            if (std::exchange(askAgain_, false)) return GetSkinItems(search_params, true);
            // One that found no service comes once it is back; a refusal stays told.
            if (const int status = rejection.response.status; status != 0 && status < 500) {
              // A 404, for instance, ends the repeated asking, while 0 and 503 go to the other
              // branch.
              listAgain_.Stop();
            } else {
              AskUntilAListComes();
            }
            // The grid says that the skins did not come instead of staying blank.
            listMissing_ = true;
            if (const auto page = GetPageCtrl(); page && page->IsOpen()) page->Refresh(0ms);
          });
}

void Skin::ShowLoaded() {
  const auto page = GetPageCtrl();
  if (!page || !page->IsOpen()) return;
  page->Refresh(0ms);
  const Value& shown = !unlock_item.IsNil() ? unlock_item : active_item;
  if (!shown.IsNil()) LoadAsset(shown["item_path"].TextOr());
}

// Needs `active_price` set, since its index names the currency to the service; "unlock_pay" sets
// it just before calling.
void Skin::UnlockItem() {
  unlock_item = active_item;
  // Copied now because another skin may be selected before the answer comes; the answer then marks
  // the bought one by this id.
  const Value id = active_item["id"];
  const Value price = active_price;
  Use<api::BaseRequest>()
      .Post("/shop/purchase", Record{{"prop_shop_id", active_item["prop_shop"]["id"]},
                                     {"currency_type", price["index"]}})
      .Done(
          [this, id, price](const api::Response& response) {
            // A purchase answered after its buyer signed out is not the next user's.
            if (!api::ForTheSignedInUser(response)) return;
            // An answer can arrive and still refuse the purchase in its body, so it is checked
            // before anything is marked as owned.
            if (!response.Accepted()) {
              const std::string message =
                  response.data["message"].ToText().value_or(host::L("出错啦"));
              log::Error(kTag, "UnlockItem: {} {}", response.data["code"].ToString(), message);
              return Use<Tips>().ShowPage(message);
            }
            Use<Tips>().ShowPage(host::L("解锁成功"));
            search_params.Set("page", 1);
            // Marks the skin as owned at once, without waiting for the list. If the filter or page
            // has changed meanwhile the id may not be found, and `unlock_item` then stays as it
            // was.
            for (Value& item : item_list) {
              if (item["id"] != id) continue;
              item.Set("is_owned", 1);
              unlock_item = item;
              active_item = item;
              break;
            }
            // Taken before the next call, which empties `item_list` and whose answer may replace
            // `unlock_item`.
            const Value bought = unlock_item;
            GetSkinItems(search_params, true);
            // The service has taken the price and answers with the wallet.
            CommonFunc::TakeServerMoney(response.data["data"]);
            ShareSkin::ShowPage(List{bought}, ShareSkin::kFromObtained);
            // The personal centre shows the wallet too.
            host::ApplyFilters("NewUserInfo.Refresh");
          },
          [this](const api::Rejection& rejection) {
            const std::string message =
                rejection.response.data["message"].ToText().value_or(host::L("出错啦"));
            log::Error(kTag, "UnlockItem: {} {}", rejection.response.data["code"].ToString(),
                       message);
            // The default above covers a missing message; this one covers a message that is there
            // but empty.
            Use<Tips>().ShowPage(message.empty() ? host::L("出错啦") : message);
            if (rejection.response.status != 0 || !api::ForTheSignedInUser(rejection.response))
              return;
            // No answer: the service may have sold the skin all the same. Its wallet, and the
            // skins while the page is open, say so once it answers again: the skins are asked
            // for until a list comes.
            CommonFunc::GetServerMoneyWhenBack();
            AskUntilAListComes();
          });
}

void Skin::AskUntilAListComes() {
  // A second call while the asking runs leaves its schedule as it is.
  if (listAgain_.IsActive()) return;
  listAgain_.Start(
      [this] {
        const auto page = GetPageCtrl();
        // A closed page ends the asking. While it is open, the end comes from GetSkinItems, when a
        // list arrives or the service refuses.
        if (!page || !page->IsOpen()) return listAgain_.Stop();
        GetSkinItems(search_params, true);
      },
      std::chrono::seconds{10});
}

void Skin::UseItem(const Value& /*item*/) {
  // A copy, so the texts and the record sent stay those of this skin whatever is selected later.
  const Value item = active_item;
  const std::string path = item["item_path"].TextOr();
  if (path.empty()) return;
  // A path that names no usable asset ends here, with the figure unchanged and nothing sent.
  const auto file = host::PlayerAssetFile::GetValidAssetByString(path);
  if (!file) return;
  // Kept for the answer: a refusal puts this figure back. It also stops a skin already worn from
  // being sent again.
  const std::string worn = host::PlayerController::GetMainAssetPath();
  if (*file == worn) return;
  host::PlayerController::SetMainPlayerAssetName(*file);
  host::GameLogic::RunCommand("/avatar " + *file);
  const Record sent{
      {"player_info",
       Record{{"asset", *file},
              {"asset_name", item["item_name"].ToText().value_or(host::L("我的皮肤"))},
              {"asset_desc", item["item_desc"].TextOr()}}}};
  // Told once the service has answered: a skin that it refuses is taken off again. One that
  // found no service is worn and waits to be sent.
  const std::string told = fmt::format(fmt::runtime(host::L("【{}】更换成功")), NameOf(item));
  const std::string waits =
      fmt::format(fmt::runtime(host::L("网络开小差了，【{}】会在网络恢复后保存")), NameOf(item));
  SendWornFigure(sent, [this, worn, told, waits](const api::Response& response) {
    if (!api::ForTheSignedInUser(response)) return;
    const WearOutcome outcome = OutcomeOf(response);
    if (outcome == WearOutcome::Refused) {
      log::Error(kTag, "UseItem: {} {}", response.status, response.data.ToString());
      // With no earlier figure known there is nothing to put back, and only the refusal is told.
      if (!worn.empty()) {
        host::PlayerController::SetMainPlayerAssetName(worn);
        host::GameLogic::RunCommand("/avatar " + worn);
      }
      return Use<Tips>().ShowPage(RefusalOf(response));
    }
    // Worn here and sent again once the service is back: no word of a change that it has not
    // taken yet, only that, in place of the notice that the service could not be reached.
    if (outcome == WearOutcome::Waiting)
      return api::ToastFailure(response, waits, host::kNoticeYellow);
    Use<Tips>().ShowPage(told);
    search_params.Set("page", 1);
    active_item.Set("is_used", 1);
    GetSkinItems(search_params, true);
  });
}

void Skin::ShowPage() { InitWindow(); }

void Skin::InitWindow() {
  // Closes the window and the confirm dialog of an earlier opening, so a second call does not
  // leave two pages.
  ClosePage();
  SkinPage = AdaptWindow::QuickWindow({.url = kPage,
                                       .alignment = "_fi",
                                       .left = 0,
                                       .top = 0,
                                       .width = 0,
                                       .height = 0,
                                       .zorder = kPageZOrder,
                                       .name = "SkinPage"});
  // Must precede RefreshPage, which reaches the page through the pointer set here and fills it
  // through the refresh handler bound here.
  OnInit(SkinPage->GetPage());
  RefreshPage();
  LoadAsset(active_item["item_path"].TextOr());
}

void Skin::ClosePage() {
  // The member is emptied before the window closes, so a call that comes back here during the
  // closing finds nothing left to close. As a tab of the personal centre the page has no window of
  // its own, and the tab stays.
  if (SkinPage) std::exchange(SkinPage, std::nullopt)->CloseWindow();
  if (ConfirmPoup) std::exchange(ConfirmPoup, std::nullopt)->CloseWindow();
}

void Skin::FillConfirm(host::Page& page) const {
  List prices;
  // A skin sold in both currencies gives two rows, the first currency on top; one without prices
  // gives none.
  for (const char* field : {"currency", "currency_two"}) {
    if (const Value& price = active_item[field]; price.IsRecord())
      prices.push_back(PriceRow(price));
  }
  page.SetValue("unlock_name", NameOf(active_item));
  page.SetValue("priceRows", std::move(prices));
}

void Skin::ShowPopup() {
  // A second press on the buy button replaces the dialog instead of stacking another.
  if (ConfirmPoup) std::exchange(ConfirmPoup, std::nullopt)->CloseWindow();
  ShowRecord record = ShowRecord::FullCanvas(kConfirmPage, kConfirmZOrder, "UnlockConfirmModal");
  record.alignment = "_fi";
  record.left = record.top = record.width = record.height = 0;
  record.rootParent = true;
  ConfirmPoup = AdaptWindow::QuickWindow(record);
  const auto page = ConfirmPoup->GetPage();
  if (!page) return;
  FillConfirm(*page);
  page->On("unlock_pay", [this](Args arguments) {
    const std::int64_t index = arguments[0].ToInteger().value_or(0);
    // Index 2 takes the second currency and any other value the first, so a press without a
    // readable index counts as the first. If the skin now active lacks that price, the next line
    // leaves the dialog open and buys nothing.
    const Value& chosen = active_item[index == 2 ? "currency_two" : "currency"];
    if (!chosen.IsRecord()) return;
    // Has to be stored before UnlockItem, which takes no argument and reads the price from here.
    active_price = chosen;
    if (ConfirmPoup) std::exchange(ConfirmPoup, std::nullopt)->CloseWindow();
    UnlockItem();
  });
  page->On("unlock_cancel", [this] {
    if (ConfirmPoup) std::exchange(ConfirmPoup, std::nullopt)->CloseWindow();
  });
}

}  // namespace tovimar::lumiko
