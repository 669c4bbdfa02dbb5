/*
 * Backs the user page: it puts functions into the script's globals and writes what they find into
 * the page's scope, from which the page is shown. LoadUserInfo makes sure of the signed-in profile
 * and then requests the user to show; OnUser stores the answer and starts the honors, the first
 * page of projects and the follow state. The page holds its scope weakly, so Get gives nil and Set
 * does nothing once the scope is gone. Changing the avatar goes through WearAvatar to
 * UpdatePlayerEntityInfo, and both act only on the user's own page.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/UserPage.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/Holdings.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/script/Binding.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/online/WeVoraItemManager.h"

namespace tovimar::ruz::ui {
namespace {

namespace wevora = host::wevora;
using host::PlayerController;
using host::WeVoraItemManager;
using wevora::Answer;

constexpr std::string_view kAvatarKey = "TovimarPlayerEntityInfo";
constexpr int kKnowledgeBeans = 998;
constexpr int kUserObject = 0;

const std::optional<std::string>& SignedInName() { return Use<host::UserRecord>().wevoraUsername; }

// The answer may be a flag, a number or text. "false" is compared separately because, as text, it
// can be truthy; a value that gives no number is an empty optional, which differs from 0 and so
// counts as followed.
bool MeansFollowed(const Value& data) {
  return data.IsTruthy() && data != "false" && data.ToNumber() != 0;
}

}  // namespace

// The functions share ownership of the page, so it lives as long as any of those that capture it.
void UserPage::Install(const std::shared_ptr<script::Table>& globals) {
  using script::Wrap;
  const auto page = std::make_shared<UserPage>(Vue::GetGlobalScope(globals));
  globals->Merge({
      {"LoadUserInfo", Wrap([page] { page->LoadUserInfo(); })},
      {"NextPageProjectList", Wrap([page] { page->NextPageProjectList(); })},
      {"SetProjectListType", Wrap([page](const Value& type) { page->SetProjectListType(type); })},
      {"GetProjectListType", Wrap([page] { return page->Get("ProjectListType"); })},
      {"FavoriteProject", Wrap([page](const Value& id) { page->SetFavorite(id, true); })},
      {"UnfavoriteProject", Wrap([page](const Value& id) { page->SetFavorite(id, false); })},
      {"GetUserAssets", Wrap(Holdings::GetUserAssets)},
      {"GetAllAssets", Wrap([page] { return page->GetAllAssets(); })},
      {"GetUserShowGoods", Wrap(Holdings::GetUserShowGoods)},
      {"GetUserHonors", Wrap(Holdings::GetUserHonors)},
      {"GetAvatarCategories", Wrap(Holdings::GetAvatarCategories)},
      {"GetAvatarItems", Wrap([page](const std::string& of) { return page->GetAvatarItems(of); })},
      {"AddItemToSkin", Wrap(host::CustomCharItems::AddItemToSkin)},
      {"WearAvatar", Wrap([page](const std::string& asset, const std::string& skin,
                                 const Value& id) { page->WearAvatar(asset, skin, id); })},
      {"UpdatePlayerEntityInfo", Wrap([page] { page->UpdatePlayerEntityInfo(); })},
  });
}

UserPage::UserPage(const ScopePtr& data) : data_(data) {
  pager_.emplace(data_, ProjectPager::Source::Works);
  TakeSignedInUser();
  // Every key gets a plain value up front, so the page has something to show before the first
  // answer arrives.
  Set({{"isLogin", SignedInName().has_value()},
       {"isAuthUser", false},
       {"UserDetail", Record{{"username", ""}, {"createdAt", "2020-01-01"}, {"rank", Record()}}},
       {"ProjectList", List()},
       {"ProjectListLoadFinish", false},
       {"ProjectListType", "works"},
       {"MainAsset", PlayerController::GetMainAssetPath()},
       {"MainSkin", PlayerController::GetSkinTexture()},
       {"AssetSkinGoodsItemId", 0},
       {"IsFollow", false},
       {"HonorList", List()},
       {"AvatarItems", List()},
       {"AvatarIcons", List()}});
}

Value UserPage::Get(const char* key) const {
  const ScopePtr data = data_.lock();
  return data ? data->GetData(key) : Value();
}

void UserPage::Set(const Record& values) const {
  const ScopePtr data = data_.lock();
  if (!data) return;
  for (const auto& [key, value] : values) data->Set(key, value);
}

// Without a profile the id becomes 0, which ProjectPager takes as no viewer.
void UserPage::TakeSignedInUser() const {
  const Value profile = Use<WeVoraItemManager>().GetProfile();
  Set({{"AuthUsername", profile["username"].TextOr()},
       {"AuthUserId", profile["id"].AsInteger().value_or(0)}});
}

// The profile.

void UserPage::LoadUserInfo() {
  auto& items = Use<WeVoraItemManager>();
  // The profile is loaded first when someone is signed in but not yet known, because OnUser starts
  // the project list, which needs `AuthUserId` for the favorite marks. Otherwise the user is
  // requested at once.
  if (!SignedInName() || !items.GetProfile().IsNil()) return RequestUser();
  items.LoadProfile(lifetime_.Bind([this] {
    TakeSignedInUser();
    RequestUser();
  }));
}

// The first that is given wins: `userId`, then `username`, then the signed-in name, then the
// configured default.
Record UserPage::WhoIsShown() const {
  for (const char* key : {"userId", "username"}) {
    if (const Value given = Get(key); given.IsTruthy()) return {{key, given}};
  }
  return {{"username",
           SignedInName().value_or(GetEnvironment().Setting("default_shown_user", "tovimar"))}};
}

void UserPage::RequestUser() {
  wevora::user::getinfo({{"id", wevora::UserIdForm(WhoIsShown())}},
                        lifetime_.Bind([this](const Answer& answer) { OnUser(answer); }));
}

void UserPage::OnUser(const Answer& answer) {
  if (answer.status != 200) return log::Warn("UI", "获取用户详情失败...");

  Value profile = answer.data;
  profile.Set("bean", Use<WeVoraItemManager>().GetCopies(kKnowledgeBeans));
  const Value& id = profile["id"];
  // Kept whole, because UpdatePlayerEntityInfo changes one key in it and sends all of it back.
  extra_ = profile["extra"];
  const Value avatar = extra_[kAvatarKey];
  // `UserId` has to be stored before NextPageProjectList below, which does nothing while it is
  // nil.
  Set({{"UserDetail", profile},
       {"UserId", id},
       {"AssetSkinGoodsItemId", avatar["assetSkinGoodsItemId"].ToInteger().value_or(0)},
       {"MainAsset", avatar["asset"]},
       {"MainSkin", avatar["skin"]},
       {"AvatarIcons",
        Holdings::GetAvatarIcons(avatar["asset"].TextOr(), avatar["skin"].TextOr())}});

  // Compared by username, so without a sign-in no page is one's own.
  const bool isOwn = SignedInName() && profile["username"] == *SignedInName();
  if (isOwn) {
    Set({{"AuthUserId", id}, {"isAuthUser", true}});
    GetAllAssets();
  }
  RequestHonors(id);
  NextPageProjectList();
  // Only a signed-in visitor to someone else's page can be following.
  if (SignedInName() && !isOwn) RequestFollowState(id);
}

void UserPage::RequestHonors(const Value& userId) {
  wevora::user::honors({{"userId", userId}}, lifetime_.Bind([this](const Answer& answer) {
    // A failure leaves the list as it was.
    if (answer.status != 200) return;
    Set({{"HonorList", Holdings::ToHonorList(answer.data["rows"].Items())}});
  }));
}

void UserPage::RequestFollowState(const Value& userId) {
  wevora::user::isfollow({{"objectId", userId}, {"objectType", kUserObject}},
                         lifetime_.Bind([this](const Answer& answer) {
                           if (answer.status == 200)
                             Set({{"IsFollow", MeansFollowed(answer.data)}});
                         }));
}

// Projects.

void UserPage::SetProjectListType(const Value& type) {
  // Emptied before the new pager starts, since the pager appends to whatever list the scope holds.
  Set({{"ProjectList", List()}, {"ProjectListType", type}, {"ProjectListLoadFinish", false}});
  // A new pager begins again at page 1, and answers still on their way to the old one are dropped
  // with it. Any type but "favorite" lists the works.
  pager_.emplace(
      data_, type == "favorite" ? ProjectPager::Source::Favorites : ProjectPager::Source::Works);
  NextPageProjectList();
}

void UserPage::SetFavorite(const Value& projectId, bool favorite) {
  const ScopePtr data = data_.lock();
  if (const auto position = data ? ProjectPager::FindProject(*data, projectId) : std::nullopt) {
    const Value list = data->Get("ProjectList");
    // The mark changes at once, without waiting for the platform.
    Table::set(Table::get(list, *position), "isFavorite", favorite);
    // In the list of favorites, a project that is no longer one disappears altogether.
    if (!favorite && Get("ProjectListType") == "favorite") Table::remove(list, position);
  }

  const wevora::Operation& store = favorite ? wevora::world::favorite : wevora::world::unfavorite;
  // The callback captures only the flag and not the page, so it needs no binding to the page's
  // lifetime.
  store({{"objectType", ProjectPager::kProjectObject}, {"objectId", projectId}},
        [favorite](const Answer& answer) {
          if (!answer.IsSuccess()) GetModuleDebug("UI")({favorite ? "无法收藏" : "无法取消收藏"});
        });
}

// The avatar.

List UserPage::GetAllAssets() {
  List assets = Holdings::GetAllAssets();
  // Stored as well as returned, so both the page's bindings and the calling script can use the
  // rows.
  Set({{"AllAssets", assets}});
  return assets;
}

List UserPage::GetAvatarItems(const std::string& category) {
  // Uses the asset and skin on show, which are the other user's when the page is not one's own.
  List items =
      Holdings::GetAvatarItems(Get("MainAsset").TextOr(), category, Get("MainSkin").TextOr());
  Set({{"AvatarItems", items}});
  return items;
}

void UserPage::WearAvatar(const std::string& asset, const std::string& skin,
                          const Value& goodsItemId) {
  if (Get("isAuthUser") != true) return;
  // The avatar and the goods id must be in place before UpdatePlayerEntityInfo, which reads them
  // back from PlayerController and the scope instead of taking arguments.
  PlayerController::SetAvatar(asset, skin);
  Set({{"MainAsset", asset},
       {"MainSkin", skin},
       {"AssetSkinGoodsItemId", goodsItemId},
       {"AvatarIcons", Holdings::GetAvatarIcons(asset, skin)}});
  UpdatePlayerEntityInfo();
}

void UserPage::UpdatePlayerEntityInfo() {
  if (Get("isAuthUser") != true) return;
  Value avatar = extra_[kAvatarKey];
  avatar.Set("asset", PlayerController::GetMainAssetPath());
  avatar.Set("skin", PlayerController::GetSkinTexture());
  avatar.Set("assetSkinGoodsItemId", Get("AssetSkinGoodsItemId"));
  extra_.Set(kAvatarKey, avatar);
  // The profile on show gets the same extra, so the page agrees with what is sent.
  if (const ScopePtr data = data_.lock()) Table::set(data->Get("UserDetail"), "extra", extra_);

  const Value id = Get("AuthUserId");
  // The callback keeps its own id and extra, so it still works after the page has ended. The
  // cached profile is changed only once the platform has accepted the update.
  wevora::user::setinfo({{"id", id}, {"extra", extra_}},
                        [id, extra = extra_](const Answer& answer) {
                          if (!answer.IsSuccess()) return log::Warn("UI", "更新玩家实体信息失败");
                          Use<WeVoraItemManager>().SetProfileExtra(id, extra);
                        });
}

}  // namespace tovimar::ruz::ui
