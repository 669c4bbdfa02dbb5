/*
 * Runs the pet tab: it lists the service's pets, shows the chosen one in the preview, and lets the
 * user follow, stop following or unlock it. Page events and service answers change item_list and
 * active_item, and RefreshPage then has Fill rebuild the page's values from those two. The list,
 * follow and cancel requests share requestLock, so one must be answered before another is sent.
 * When the answer to a change is lost, the pet list is asked for again, because it tells whether
 * the change was made. Local data keeps the id of the followed pet alongside.
 */
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"

#include <cmath>

#include <fmt/core.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Pet";
constexpr char kGreen[] = "#00FF00";
constexpr char kRed[] = "#FF0000";
// Local data holds the id of the followed pet under this key, and 0 when none follows.
constexpr char kLocalKey[] = "PetId";

void Toast(std::string_view text, const char* color) { Utils::Toast(host::L(text), color); }

/// An integer, or a number or text that is one; a command is made only of such an id.
std::optional<std::int64_t> WholeNumber(const Value& value) {
  if (const auto integer = value.AsInteger()) return integer;
  if (const auto number = value.AsNumber()) {
    // Infinity equals its own floor, so it needs the isfinite test as well. 12.0 gives 12, while
    // 12.5 gives nothing.
    if (std::isfinite(*number) && std::floor(*number) == *number) {
      return static_cast<std::int64_t>(*number);
    }
    return std::nullopt;
  }
  if (const std::string* text = value.AsString()) return text::ParseInteger(*text);
  return std::nullopt;
}

bool Answered(const api::Response& response) { return response.Succeeded(); }

/// No answer, or a fault of the service: the request's own notice told of it, and the service may
/// have made the change all the same.
bool ReachedNoService(const api::Response& response) {
  return response.status == 0 || response.status >= 500;
}

/// A follow that the service refused says so: the pet stays as it was.
void RefuseFollow(const api::Response& response) {
  const std::string message = response.data["message"].TextOr();
  api::ToastFailure(response, message.empty() ? host::L("跟随失败") : message, kRed);
}
// The service can refuse within a successful HTTP answer, so the code in the body is read apart
// from the status. A body without a code counts as a refusal too.
bool Accepted(const api::Response& response) { return response.data["code"].ToInteger() == 200; }

}  // namespace

// Currencies count from 1 and the icon table from 0: currency 2 takes price_icons[1]. Zero, a
// negative number or one past the table's size gives an empty address instead of reading outside
// the table.
std::string Pet::PriceIcon(std::int64_t currency) {
  if (currency < 1 || currency > static_cast<std::int64_t>(price_icons.size())) return {};
  return atlas::GetIconUrl("fashionPets", price_icons[static_cast<std::size_t>(currency - 1)]);
}

void Pet::OnInit() {
  // An answer to a list request sent before this reset carries the old number, and GetPetItems
  // drops it, so old rows cannot land in the emptied list.
  ++generation_;
  active_item = Record{};
  item_list.clear();
  items_pagination = Record{};
  search_params = Record{};
  show_drop_down = false;
  curr_drop_down_choose = "全&nbsp;&nbsp;&nbsp;部";
}

void Pet::pageInit(const std::shared_ptr<host::Page>& page) {
  page_ = page;
  page->SetVisible("drop_down_box", false);
  page->On("select_pet", [this](Args arguments) {
    const auto id = arguments[0].ToInteger();
    for (const Value& pet : item_list) {
      // The test of id comes first because two empty optionals compare equal: without it, an
      // argument that is no integer would pick a row whose id is no integer either.
      if (id && pet["id"].ToInteger() == id) return SelectItem(pet);
    }
  });
  page->On("pet_follow", [this] {
    if (const auto id = active_item["id"].ToInteger()) Follow(*id);
  });
  page->On("pet_cancel_follow", [this] {
    if (const auto id = active_item["id"].ToInteger()) CancelFollow(*id);
  });
  page->On("pet_unlock", [this] { Unlock(); });
  // The page keeps this handler, so the handler holds the page weakly; a shared pointer here would
  // let the page keep itself alive.
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

// Gives null both when the page is gone and when it exists but is closed, so callers need a single
// test.
std::shared_ptr<host::Page> Pet::OpenPage() const {
  const auto page = page_.lock();
  return page && page->IsOpen() ? page : nullptr;
}

void Pet::RefreshPage() const {
  if (const auto page = OpenPage()) page->Refresh(0ms);
}

// Fetches pets and adds them to item_list. Without `clear` the answer's rows join those already
// there, as suits a further page of results; with it the list starts empty. Params that are not a
// record are left out of the request.
void Pet::GetPetItems(const Value& params, bool clear) {
  if (clear) item_list.clear();
  if (requestLock) return;
  requestLock = true;
  const std::uint64_t generation = generation_;
  Use<api::BaseRequest>()
      .Get("/pet/list", params.IsRecord() ? std::optional(params.Fields()) : std::nullopt)
      .Done(
          [this, generation](const api::Response& response) {
            // A reset since then has sent a list request of its own, which holds the guard.
            if (generation != generation_) return;
            // The guard is released before the answer is examined, so that an answer without a
            // list does not block later requests.
            requestLock = false;
            // An answer from the service ends the repeated asking that GetPet starts after a lost
            // unlock.
            afterLostUnlock_.Stop();
            const Value& pets = response.data["data"];
            if (!pets.IsList()) {
              listMissing_ = true;
              RefreshPage();
              return log::Error(kTag, "GetPetItems: the answer holds no list");
            }
            listMissing_ = false;
            listAgain_.Stop();
            items_pagination =
                response.data["pages"].IsRecord() ? response.data["pages"] : Value(Record{});
            for (const Value& pet : pets.Items()) {
              if (!pet.IsRecord()) continue;
              LumikoPet::UpdateScale(pet);
              // The row is a copy with the tab's own fields set on it: level is 1 whatever the
              // service sent, and the unlock text gets its mark in front.
              Record row = pet.Fields();
              row.Set("level", 1);
              row.Set("unlock_desc", "※" + pet["unlock_desc"].TextOr());
              // This pet goes to the front wherever the service lists it, which also makes it the
              // default choice below when nothing is chosen yet.
              if (pet["id"].ToInteger() == kFirstPet) {
                item_list.insert(item_list.begin(), std::move(row));
              } else {
                item_list.emplace_back(std::move(row));
              }
            }
            // The chosen pet is shown as the service lists it now: owned, say, once unlocked.
            for (const Value& pet : item_list) {
              if (!active_item["id"].IsNil() && pet["id"] == active_item["id"]) active_item = pet;
            }
            // With the page closed the rows are kept, but no pet is chosen and no model is loaded.
            if (!OpenPage()) return;
            if (active_item["id"].IsNil() && !item_list.empty()) active_item = item_list.front();
            RefreshPage();
            if (!active_item["id"].IsNil()) LoadAsset(active_item["pet_path"].TextOr());
          },
          [this, generation](const api::Rejection& rejection) {
            if (generation != generation_) return;
            requestLock = false;
            log::Error(kTag, "GetPetItems: {}", rejection.response.status);
            // The page says that the pets did not come, not that there are none, and brings them
            // once the service is back; a refusal would be given again.
            listMissing_ = true;
            // Asking again depends on three things: the page is open, the last list failed, and
            // there are no rows to show. Rows that arrive some other way therefore end the need
            // for it.
            if (ReachedNoService(rejection.response)) {
              listAgain_.Start([this] { return OpenPage() && listMissing_ && item_list.empty(); },
                               [this] { GetPetItems(search_params, true); });
            } else {
              afterLostUnlock_.Stop();
              listAgain_.Stop();
            }
            RefreshPage();
          });
}

void Pet::SelectItem(const Value& item) {
  // Choosing the pet already shown does nothing, which spares a reload of its model.
  if (!active_item["id"].IsNil() && item["id"] == active_item["id"]) return;
  // Must come before LoadAsset, which takes the scale from active_item and not from its argument.
  active_item = item;
  if (const auto page = OpenPage()) {
    preview_.SetLookAtHeight(*page, item["id"].ToInteger() == kFirstPet ? 2 : 1);
  }
  RefreshPage();
  LoadAsset(item["pet_path"].TextOr());
}

// The size is a percentage of the model's own: 150 gives a scale of 1.5, and a pet without a size
// gets 100, hence 1.0.
void Pet::LoadAsset(const std::string& filename) {
  const double scale = active_item["size_percent"].ToNumber().value_or(100) / 100;
  preview_.LoadAsset(OpenPage(), filename, scale);
}

void Pet::RefreshAnims(const std::string& filepath, std::optional<int> tryCount) {
  preview_.RefreshAnims(OpenPage(), filepath, tryCount);
}

// Makes this pet the followed one. Local data and the rows change after the service has accepted,
// so a refusal leaves both as they were.
void Pet::Follow(std::int64_t id) {
  if (requestLock) return;
  requestLock = true;
  Use<api::BaseRequest>()
      .Post("/pet/follow", Record{{"pet_id", id}})
      .Done(
          [this, id](const api::Response& response) {
            requestLock = false;
            // Asked by a child who has signed out since: the child now signed in has no part in it.
            if (!api::ForTheSignedInUser(response)) return;
            if (!Answered(response) || !Accepted(response)) return RefuseFollow(response);
            Use<host::LocalData>().SaveLocalData(kLocalKey, id);
            Toast("跟随成功", kGreen);
            // Marks this row as following and clears the mark on the others, since one pet follows
            // at a time.
            UpdateItems(id, 1);
            LoadAsset(active_item["pet_path"].TextOr());
          },
          [this](const api::Rejection& rejection) {
            requestLock = false;
            log::Error(kTag, "Follow: {}", rejection.response.status);
            if (!api::ForTheSignedInUser(rejection.response)) return;
            if (!ReachedNoService(rejection.response)) return RefuseFollow(rejection.response);
            // The service may have made the change although its answer was lost, so the pet that
            // follows is read back from the list rather than assumed.
            FollowAgainWhenBack();
          });
}

void Pet::CancelFollow(std::int64_t id) {
  if (requestLock) return;
  requestLock = true;
  // The same address serves to stop following: a body without pet_id asks for no pet.
  Use<api::BaseRequest>()
      .Post("/pet/follow", Record{})
      .Done(
          [this, id](const api::Response& response) {
            requestLock = false;
            if (!api::ForTheSignedInUser(response)) return;
            if (!Accepted(response)) return Toast("取消跟随失败", kGreen);
            Use<host::LocalData>().SaveLocalData(kLocalKey, 0);
            Toast("取消跟随成功", kGreen);
            // With 0 as the mark, the row with this id and the others alike end up not following.
            UpdateItems(id, 0);
            LoadAsset(active_item["pet_path"].TextOr());
          },
          [this](const api::Rejection& rejection) {
            requestLock = false;
            log::Error(kTag, "CancelFollow: {}", rejection.response.status);
            if (!api::ForTheSignedInUser(rejection.response)) return;
            if (!ReachedNoService(rejection.response)) return Toast("取消跟随失败", kGreen);
            FollowAgainWhenBack();
          });
}

// Settles a follow or cancel whose answer was lost, by reading from the pet list which pet
// follows. It ends when the service answers or refuses, or when the user has changed; another
// failure to reach the service leaves it going.
void Pet::FollowAgainWhenBack() {
  const auto user = Use<host::UserRecord>().id;
  afterLostFollow_.Start(
      [this, user] {
        // The lost request belonged to the user captured above, so the asking ends once somebody
        // else is signed in.
        if (Use<host::UserRecord>().id != user) return afterLostFollow_.Stop();
        Use<api::BaseRequest>()
            .Get("/pet/list")
            .Done(
                [this](const api::Response& response) {
                  if (!api::ForTheSignedInUser(response)) return;
                  afterLostFollow_.Stop();
                  const Value& pets = response.data["data"];
                  // Without a list nothing is known about the followed pet, so the saved id and
                  // the rows stay as they are.
                  if (!pets.IsList()) return;
                  // Stays 0 when no row is marked. If pet 7 is marked, 7 is saved and row 7 gets 1
                  // while the others get 0.
                  std::int64_t followed = 0;
                  for (const Value& pet : pets.Items()) {
                    if (pet["is_followd"].ToInteger() == 1) {
                      followed = pet["id"].ToInteger().value_or(0);
                    }
                  }
                  Use<host::LocalData>().SaveLocalData(kLocalKey, followed);
                  // The tab marks the pet that follows as the service has it, or none.
                  UpdateItems(followed, followed != 0 ? 1 : 0);
                },
                [this](const api::Rejection& rejection) {
                  if (!ReachedNoService(rejection.response)) afterLostFollow_.Stop();
                });
      },
      std::chrono::seconds{10});
}

// The pet's open_type decides the way to it: 1 enters a course world, 2 asks about going to the
// home world, and 3 reads open_id as a further choice, 1 for unlocking here and 2 for the invite
// page. Other values do nothing.
void Pet::Unlock() {
  const auto type = active_item["open_type"].ToInteger();
  const Value& openId = active_item["open_id"];
  NewUserInfo& window = Use<NewUserInfo>();
  if (type == 1) {
    // The id goes into a command line, so only a whole number does.
    const auto world = WholeNumber(openId);
    if (!world) return log::Warn(kTag, "Unlock: a course world id that is no number");
    host::GameLogic::RunCommand(fmt::format("/connectLumiko -isSyncCmd {}", *world));
    return window.ClosePage();
  }
  if (type == 2) {
    // The centre stays under the question, and goes with the world it lay over once the home
    // has come.
    return Use<MainPopup>().ShowPage("TPpopup", host::L("我的家园"), CourseWorld::kMyHomeWorld, [] {
      catalogue::LeaveWithTheNextWorld([] { Use<NewUserInfo>().ClosePage(); });
    });
  }
  if (type != 3) return;
  // The id may come as a number or as text, so 2, 2.0 and "2" all lead to the invite page. One
  // that is no whole number matches neither branch.
  const auto hint = WholeNumber(openId);
  if (hint == 1) {
    // A visitor is sent to the account page instead of unlocking. An unset flag counts as not
    // being a visitor.
    if (Use<host::UserRecord>().isVisitor.value_or(false)) {
      Use<AccountUp>().ShowPage(1);
      return window.ClosePage();
    }
    if (const auto id = active_item["id"].ToInteger()) {
      GetPet(*id, active_item["pet_path"].TextOr());
    }
  } else if (hint == 2) {
    CommonFunc::ShowInvitePage();
    window.ClosePage();
  }
}

// Asks the service for the pet. The path travels with the request because another pet may be
// chosen before the answer comes.
void Pet::GetPet(std::int64_t id, const std::string& pet_path) {
  Use<api::BaseRequest>()
      .Post("/pet/unlock", Record{{"prop_id", id}})
      .Done(
          [this, id, pet_path](const api::Response& response) {
            if (!api::ForTheSignedInUser(response)) return;
            // A refusal with a success status says why, as one with a refusal's status does.
            if (!Accepted(response)) {
              const std::string message = response.data["message"].TextOr();
              return api::ToastFailure(response, message.empty() ? host::L("解锁失败") : message,
                                       kRed);
            }
            Toast("解锁成功", kGreen);
            // The empty follow argument leaves the follow marks alone; only this pet's ownership
            // changes.
            UpdateItems(id, std::nullopt, 1);
            LoadAsset(pet_path);
            // A pet of a price has cost what the service's wallet says.
            CommonFunc::TakeServerMoney(response.data["data"], {}, CommonFunc::MoneyBar::WhileOpen);
          },
          [this](const api::Rejection& rejection) {
            log::Error(kTag, "GetPet: {}", rejection.response.status);
            api::ToastFailure(rejection.response, host::L("解锁失败"), kRed);
            if (rejection.response.status != 0 || !api::ForTheSignedInUser(rejection.response))
              return;
            // No answer: the service may have given the pet, and taken its price, all the same.
            // Its wallet, and the pets while the tab is open, say so once it answers again: the
            // pets are asked for until a list comes.
            CommonFunc::GetServerMoneyWhenBack();
            // Closing the page ends this, and so does GetPetItems once the service answers or
            // refuses.
            afterLostUnlock_.Start(
                [this] {
                  if (!OpenPage()) return afterLostUnlock_.Stop();
                  GetPetItems(search_params, true);
                },
                std::chrono::seconds{10});
          });
}

// Brings the saved id into line with the service without the tab: it neither takes requestLock nor
// touches item_list, and its request is quiet.
void Pet::FollowWhatTheServiceHolds() {
  // Drops a retry still pending, so that a direct call and an earlier failure do not both keep
  // asking.
  followedAgain_.Stop();
  Use<api::BaseRequest>()
      .Request({.url = "/pet/list", .quiet = true})
      .Done(
          [](const api::Response& response) {
            if (!api::ForTheSignedInUser(response)) return;
            const Value& pets = response.data["data"];
            if (!pets.IsList()) return;
            std::int64_t followed = 0;
            for (const Value& pet : pets.Items()) {
              if (!pet.IsRecord()) continue;
              LumikoPet::UpdateScale(pet);
              if (pet["is_followd"].ToInteger() == 1) followed = pet["id"].ToInteger().value_or(0);
            }
            Use<host::LocalData>().SaveLocalData(kLocalKey, followed);
          },
          [this](const api::Rejection& rejection) {
            if (!api::ForTheSignedInUser(rejection.response)) return;
            const int status = rejection.response.status;
            // A refusal such as 404 would come again, so it ends here. Status 0 or 500 and above
            // leads to another try.
            if (status != 0 && status < 500) return;
            followedAgain_.Start([this] { FollowWhatTheServiceHolds(); }, std::chrono::seconds{30});
          });
}

// Both retries write the saved id, so they are stopped before it is cleared; the next user then
// starts with no followed pet.
void Pet::SignedOut() {
  followedAgain_.Stop();
  afterLostFollow_.Stop();
  Use<host::LocalData>().SaveLocalData(kLocalKey, 0);
}

// Changes the rows in place, without a new list. UpdateItems(5, 1) gives row 5 the follow mark and
// sets the others to 0, while UpdateItems(5, nullopt, 1) marks row 5 as owned and changes no other
// row.
void Pet::UpdateItems(std::int64_t id, std::optional<std::int64_t> follow,
                      std::optional<std::int64_t> owned) {
  for (Value& pet : item_list) {
    Record row = pet.Fields();
    const bool same = pet["id"].ToInteger() == id;
    if (follow) row.Set("is_followd", same ? *follow : 0);
    if (owned && same) row.Set("is_owned", *owned);
    pet = std::move(row);
    // The chosen pet is the same row as the list's.
    if (same && active_item["id"] == pet["id"]) active_item = pet;
  }
  RefreshPage();
}

// Turns the state into the values the page shows; it sends no request and changes no member.
void Pet::Fill(host::Page& page) const {
  List rows;
  const Value chosen = active_item["id"];
  for (const Value& pet : item_list) {
    rows.emplace_back(Record{{"id", pet["id"]},
                             {"pet_path", pet["pet_path"]},
                             {"scene", fmt::format("pet_card_{}", pet["id"].TextOr())},
                             {"selected", !chosen.IsNil() && pet["id"] == chosen},
                             {"owned", pet["is_owned"].ToInteger() == 1},
                             {"following", pet["is_followd"].ToInteger() == 1}});
  }
  const bool owned = active_item["is_owned"].ToInteger() == 1;
  const bool following = active_item["is_followd"].ToInteger() == 1;
  const std::int64_t price = active_item["price"].ToInteger().value_or(0);
  // A price is shown just for a pet not yet owned whose open_type is 3. An unowned pet of that
  // type with price 30 and currency_id 2 shows price_icons[1]; without a currency_id the first
  // icon is used.
  const bool priced = !owned && price > 0 && active_item["open_type"].ToInteger() == 3;
  // An empty list is told in one of two ways: no_pets when the service gave none, pets_missing
  // when the list did not come. The follow flags need ownership, so a pet not owned shows as
  // locked even if the service marks it as followed.
  page.SetValues(
      {{"petRows", std::move(rows)},
       {"has_pet", !chosen.IsNil()},
       {"no_pets", item_list.empty() && !listMissing_},
       {"pets_missing", item_list.empty() && listMissing_},
       {"pet_owned", owned},
       {"pet_following", owned && following},
       {"pet_can_follow", owned && !following},
       {"pet_locked", !chosen.IsNil() && !owned},
       {"unlock_desc", active_item["unlock_desc"].TextOr()},
       {"priced", priced},
       {"price", price},
       {"price_icon",
        priced ? PriceIcon(active_item["currency_id"].ToInteger().value_or(1)) : std::string()},
       {"drop_down_choose", curr_drop_down_choose}});
}

}  // namespace tovimar::lumiko
