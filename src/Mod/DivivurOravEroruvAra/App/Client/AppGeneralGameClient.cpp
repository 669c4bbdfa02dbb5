/*
 * Keeps the user's public details in one UserInfo and supplies the classes of the default client.
 * The constructor fills it with what is known; each "loaded_all" then copies the profile again and
 * asks for school and world count, whose answers arrive later. PublishUserInfo announces changes
 * through the filter "ruz", where AppEntityMainPlayer picks them up. Init and LoadWorld run the
 * base class first and then work on its options.
 */
#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"

#include "Mod/DivivurOravEroruvAra/App/Client/AppClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityMainPlayer.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityOtherPlayer.h"
#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/online/GlobalStore.h"
#include "host/online/UserRecord.h"
#include "host/online/WeVoraItemManager.h"
#include "host/online/WevoraApi.h"
#include "host/online/WvUserTag.h"

namespace tovimar::ruz {
namespace {

namespace wevora = host::wevora;

// Only nil gives way to the fallback; a value of 0, false or "" is kept.
Value Or(const Value& value, Value fallback) {
  if (value.IsNil()) return fallback;
  return value;
}

}  // namespace

AppGeneralGameClient::AppGeneralGameClient() {
  // Gives the record its fields at once, even if no profile has been loaded yet.
  CopyWvUserInfo();

  auto& items = Use<host::WeVoraItemManager>();
  items.StaticInit();
  lifetime_.Keep(
      items.GetFilter().AddFilter("loaded_all", [this] { OnWevoraLoginLoadedAll_Callback(); }));
  lifetime_.Keep(Use<host::Filters>().AddFilter("ruz", [this](Args arguments) {
    const Value& message = arguments[0];
    // Changes the record alone; no "UpdateUserInfo" is published for it.
    if (message["action"] == "UpdateNickName")
      userinfo_->fields.Set("nickname", message["nickname"]);
    // The message is handed on, so that the filter's other callbacks still get it.
    return message;
  }));
  // The profile may have been loaded before the callback above was registered; that case is made
  // up for here.
  if (!items.GetProfile().IsNil()) OnWevoraLoginLoadedAll_Callback();
}

void AppGeneralGameClient::Init() {
  // A second call must not put the default server back over options set since the first.
  if (IsInited()) return;
  GeneralGameClient::Init();
  const RUZ& ruz = Use<RUZ>();
  const bool isLocal = ruz.IsDevEnv && !ruz.IsTestEnv;
  SetOptions({{"serverIp", isLocal ? "127.0.0.1" : DefaultMultiplayerHost()},
              {"serverPort", ruz.IsTestEnv ? "9001" : "9000"}});
}

void AppGeneralGameClient::LoadWorld(const Record& opts) {
  GeneralGameClient::LoadWorld(opts);
  const Record& options = GetOptions();
  // The copy below leaves this school alone, but a loaded profile's nickname replaces the one set
  // here. Without a profile the record is its own source and the nickname stays.
  userinfo_->fields.Merge({{"school", options["school"]}, {"nickname", options["nickname"]}});
  CopyWvUserInfo();
}

ClassOf<GeneralGameWorld, GeneralGameClient&> AppGeneralGameClient::GetGeneralGameWorldClass()
    const {
  return kClass<AppGeneralGameWorld>;
}

ClassOf<EntityMainPlayer> AppGeneralGameClient::GetEntityMainPlayerClass() const {
  return kClass<AppEntityMainPlayer>;
}

ClassOf<EntityOtherPlayer> AppGeneralGameClient::GetEntityOtherPlayerClass() const {
  return kClass<AppEntityOtherPlayer>;
}

ClassOf<ClientDataHandler, NetClientHandler&> AppGeneralGameClient::GetClientDataHandlerClass()
    const {
  return kClass<AppClientDataHandler>;
}

std::shared_ptr<ClientDataHandler> AppGeneralGameClient::GetClientDataHandler() const {
  const NetClientHandler* handler = GetWorldNetHandler();
  return handler ? handler->GetDataHandler() : nullptr;
}

bool AppGeneralGameClient::IsAnonymousUser() const {
  const Record& options = GetOptions();
  // An explicit option decides; otherwise a user is anonymous if the name differs from the
  // signed-in one.
  if (options.Contains("isAnonymousUser")) return options["isAnonymousUser"].IsTruthy();
  return options["username"].ToText() != Use<host::UserRecord>().wevoraUsername;
}

void AppGeneralGameClient::RequestPlayToken(PlayTokenCallback done, bool /*quiet*/) const {
  // Cleared for each request, so that a token missing for want of a sign-in does not count as a
  // service that is away.
  playTokenServiceAway_ = false;
  if (!Use<host::UserRecord>().wevoratoken) return done(std::nullopt);
  host::wevora::user::playToken(
      {}, [this, alive = Watch(), done = std::move(done)](const host::wevora::Answer& answer) {
        // The client may be gone when the answer comes, so its member is touched only while the
        // watch holds; done is called in either case. A status of 0 or 503 marks the service as
        // away, 401 does not.
        if (!alive.expired()) playTokenServiceAway_ = answer.status == 0 || answer.status >= 500;
        done(answer.IsSuccess() ? answer.data["token"].ToText() : std::nullopt);
      });
}

void AppGeneralGameClient::CopyWvUserInfo(Value profile) {
  Record& user = userinfo_->fields;
  // The sources in order: the profile passed in, the loaded one, and last the record itself.
  if (profile.IsNil()) profile = Or(Use<host::WeVoraItemManager>().GetProfile(), user);

  const Value& looks = profile["extra"]["TovimarPlayerEntityInfo"];
  // A profile without looks gives scale 1, the default asset and no skin.
  const Appearance appearance{.scale = looks["scale"].ToNumber().value_or(1),
                              .asset = looks["asset"].TextOr(AssetsWhiteList::GetDefaultFilename()),
                              .skin = looks["skin"].ToText()};
  user.Set("id", profile["id"]);
  user.Set("username", Or(profile["username"], Use<host::UserRecord>().wevoraUsername));
  user.Set("nickname", profile["nickname"]);
  user.Set("usertag", host::WvUserTag::GetVask(profile.Fields()));
  // No profile field is read for this: a count already fetched survives the copy, and 0 stands in
  // until RequestWorldCount has its answer.
  user.Set("worldCount", Or(user["worldCount"], 0));
  user.Set("schoolId", Or(profile["schoolId"], 0));
  user.Set("scale", appearance.scale);
  user.Set("asset", appearance.asset);
  user.Set("skin", appearance.skin);

  // Sets the looks for the client's main player; the line below also dresses a player that already
  // exists.
  SetMainPlayerAppearance(appearance);
  if (const auto& player = Use<host::EntityManager>().GetPlayer()) appearance.ApplyTo(*player);
  PublishUserInfo();
}

void AppGeneralGameClient::OnWevoraLoginLoadedAll_Callback() {
  for (const host::ItemTemplate& item : host::GlobalStore::Templates()) {
    if (!item.modelUrl.empty()) GetAssetsWhiteList().AddAsset(item.modelUrl);
  }
  Use<host::PlayerController>().canJumpInAir = IsCanFly();
  // Has to come before RequestWorldCount, which builds its id from the user name copied here.
  CopyWvUserInfo();
  // Ends the requests made for the previous profile, so that a late answer cannot write another
  // user's school or count into the record. After the two new requests it would end those as well.
  profileRequests_.Reset();
  RequestSchool();
  RequestWorldCount();
  PublishUserInfo();
}

void AppGeneralGameClient::RequestSchool() {
  wevora::user::school({}, profileRequests_.Bind([this](const wevora::Answer& answer) {
    // An answer that is no record leaves the present school in place.
    if (!answer.data.IsRecord()) return;
    userinfo_->fields.Set("school", answer.data["name"]);
    PublishUserInfo();
  }));
}

void AppGeneralGameClient::RequestWorldCount() {
  const std::string id = wevora::UserIdForm({{"username", userinfo_->fields["username"]}});
  wevora::user::getinfo({{"id", id}}, profileRequests_.Bind([this](const wevora::Answer& answer) {
    if (answer.status != 200 || answer.data.IsNil()) return;
    // A missing rank counts as 0. Nothing is published, as the head display does not show the
    // count.
    userinfo_->fields.Set("worldCount", Or(answer.data["rank"]["world"], 0));
  }));
}

void AppGeneralGameClient::PublishUserInfo() const {
  host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo_}}});
}

}  // namespace tovimar::ruz
