/*
 * Prepares and starts the joining of a world for the education client, and supplies the player's
 * own user information and play token. LoadWorld is the main path: it initialises the client,
 * settles the options, calls AwaitReplacement with the former options and then runs the host's
 * load command. When the host reports a loaded world, the listener from StaticInit rebuilds the
 * asset white list to suit the current course. The class getters name this module's handler and
 * player entities for the base client. One shared client lives in Slot, and its options carry over
 * from one join to the next.
 */
#include "Mod/Lumiko/online/client/GeneralGameClient.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/online/client/Assets.h"
#include "Mod/Lumiko/online/client/Config.h"
#include "Mod/Lumiko/online/client/EntityMainPlayer.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/NetClientHandler.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::online {
namespace {

// Stands in only for an area that is missing, not a number or 0; a given 64 stays 64.
constexpr double kSmallestArea = 128;

struct Slot {
  std::shared_ptr<GeneralGameClient> client = std::make_shared<GeneralGameClient>();
};

/// A given option that is not empty.
Value GivenText(const Value& option) {
  if (option.IsNil() || option == "") return {};
  return option.ToString();
}

/// Membership as the service's user record gives it.
Value Membership(const Value& info) {
  // is_vip decides whenever it is present, even when false; isVip is read only without it. With
  // neither, the result is nil rather than false, so unknown is kept apart from no membership.
  if (!info["is_vip"].IsNil()) return info["is_vip"].IsTruthy();
  if (!info["isVip"].IsNil()) return info["isVip"].IsTruthy();
  return {};
}

}  // namespace

GeneralGameClient& GeneralGameClient::Get() { return *Use<Slot>().client; }

std::shared_ptr<GeneralGameClient> GeneralGameClient::Shared() { return Use<Slot>().client; }

void GeneralGameClient::StaticInit() {
  // The exchange returns the former flag, so a second call adds no further listeners.
  if (std::exchange(staticInited_, true)) return;
  lifetime_.Keep(Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [this](const Value&) { OnWorldLoadedFunc(); }));
  // A link that waits for a play token does not wait out its time once the service is back.
  lifetime_.Keep(api::OnServiceAnswered([this] { PlayTokenServiceBack(); }));
}

void GeneralGameClient::Init() {
  if (IsInited()) return;
  ruz::GeneralGameClient::Init();
  if (const auto server = DefaultServer(ServerTable::Online)) {
    SetOptions(Record{{"serverIp", server->host}, {"serverPort", std::to_string(server->port)}});
  }
}

ruz::ClassOf<ruz::NetClientHandler, ruz::GeneralGameWorld&>
GeneralGameClient::GetNetClientHandlerClass() const {
  return ruz::kClass<NetClientHandler>;
}

ruz::ClassOf<ruz::EntityMainPlayer> GeneralGameClient::GetEntityMainPlayerClass() const {
  return ruz::kClass<EntityMainPlayer>;
}

ruz::ClassOf<ruz::EntityOtherPlayer> GeneralGameClient::GetEntityOtherPlayerClass() const {
  return ruz::kClass<EntityOtherPlayer>;
}

std::shared_ptr<ruz::UserInfo> GeneralGameClient::GetUserInfo() const {
  const host::UserRecord& user = Use<host::UserRecord>();
  const Value info = user.info ? *user.info : Value();
  const Value name = user.username ? Value(*user.username) : Value();
  auto shared = std::make_shared<ruz::UserInfo>();
  Record& fields = shared->fields;
  if (user.id) fields.Set("id", *user.id);
  fields.Set("username", name);
  fields.Set("nickname", name);
  if (user.schoolName) fields.Set("schoolName", *user.schoolName);
  fields.Set("schoolLevel", user.schoolLevel);
  fields.Set("title_name", Title::GetCurTitleName());
  fields.Set("is_vip", Membership(info));
  fields.Set("pet_id", GetLocalPetData());
  // In a live lesson the record carries the role; elsewhere it carries three counters at 0
  // instead.
  if (LiveLessonBasic::IsInLiveLesson()) {
    fields.Set("is_employee", LiveLessonBasic::GetIdentity());
  } else {
    for (const char* counter : {"roomPlayerType", "catchNum", "catchedNum"}) {
      fields.Set(counter, 0);
    }
  }
  return shared;
}

// Without a lumikoToken, done runs before this method returns, otherwise when the answer comes, so
// a caller must cope with both.
void GeneralGameClient::RequestPlayToken(PlayTokenCallback done, bool quiet) const {
  playTokenServiceAway_ = false;
  playTokenRefusal_.clear();
  if (!Use<host::UserRecord>().lumikoToken) return done(std::nullopt);
  api::Send({.method = "POST", .url = "/online/play-token", .quiet = quiet},
            [this, alive = Watch(), done = std::move(done)](const api::Response& answer) {
              // The check guards only the fields of this client; done runs even when the client is
              // gone.
              if (!alive.expired()) {
                // A 503 or a status of 0 marks the service as away; a 403 leaves that false and
                // keeps the answer's message as the refusal. Both fields are set before done runs,
                // so done can read them.
                playTokenServiceAway_ = answer.status == 0 || answer.status >= 500;
                const bool refused = answer.status >= 400 && answer.status < 500;
                playTokenRefusal_ = refused ? answer.data["message"].TextOr() : std::string();
              }
              done(answer.Succeeded() ? answer.data["data"]["token"].ToText() : std::nullopt);
            });
}

std::int64_t GeneralGameClient::GetLocalPetData() {
  return Use<host::LocalData>().LoadLocalData("tempPetId", 0).ToInteger().value_or(0);
}

void GeneralGameClient::SettleOptions(const Record& opts) const {
  Record& options = SetOptions(opts);
  const Value& course = Use<SystemLumiko>().Coursewares;
  // The world id comes from the first source that gives one: the options, the current course, then
  // the default world.
  Value worldId = GivenText(opts["worldId"]);
  if (worldId.IsNil()) worldId = GivenText(course["wevora_project_id"]);
  if (worldId.IsNil()) worldId = options["defaultWorldId"].ToString();
  options.Set("worldId", worldId);
  // Set even when opts lacks them, so a former world's name or key does not stay in the shared
  // options.
  options.Set("worldName", opts["worldName"]);
  options.Set("worldKey", opts["worldKey"]);
  if (!options.Contains("username")) {
    options.Set("username", ruz::UserInfo::Read(GetUserInfo())["username"]);
  }
  options.Set("ip", opts["ip"]);
  options.Set("port", opts["port"]);

  const auto server = DefaultServer(ServerTable::Online);
  const Value serverIp = GivenText(opts["serverIp"]);
  const Value serverPort = GivenText(opts["serverPort"]);
  // Host and port fall back separately: a given host without a port takes the default server's
  // port.
  options.Set("serverIp", serverIp.IsNil() && server ? Value(server->host) : serverIp);
  options.Set("serverPort",
              serverPort.IsNil() && server ? Value(std::to_string(server->port)) : serverPort);
  // Comes after the general server choice and so replaces even an address given in opts.
  if (worldId == kZdzhWorldId) {
    if (const auto zdzh = DefaultServer(ServerTable::Zdzh)) {
      options.Set("serverIp", zdzh->host);
      options.Set("serverPort", std::to_string(zdzh->port));
    }
  }
  options.Set("isSyncBlock", opts["isSyncBlock"].IsTruthy());
  options.Set("isSyncCmd", opts["isSyncCmd"].IsTruthy());
  options.Set("isSyncGroup", opts["isSyncGroup"].IsTruthy());
  const double area = opts["areaSize"].ToNumber().value_or(0);
  options.Set("areaSize", area == 0 ? kSmallestArea : area);
  options.Set("worldType",
              GivenText(opts["worldType"]).IsNil() ? Value(GetWorldType()) : opts["worldType"]);
  options.Set("worldFile", GivenText(opts["worldFile"]));
  options.Set("hideMainUI", opts["hideMainUI"].IsNil() ? Value("") : opts["hideMainUI"]);
}

void GeneralGameClient::LoadWorld(const Record& opts) {
  Init();
  SystemLumiko& runtime = Use<SystemLumiko>();
  // Cleared before LumikoReplaceWorld, which only turns it on.
  runtime.hideMainUI = false;
  Record given = opts;
  if (given["areaSize"].ToNumber().value_or(0) == 0) given.Set("areaSize", kSmallestArea);
  ruz::RUZ& ruz = Use<ruz::RUZ>();
  ruz.INFO({"Lumiko GeneralGameClient:LoadWorld", ruz::MaskPassword(given)});
  // A copy taken before SettleOptions changes the options in place; afterwards the former world
  // and server could no longer be read from them.
  Record joined = GetOptions();
  SettleOptions(given);
  ruz.INFO({"Lumiko GeneralGameClient:LoadWorld options", ruz::MaskPassword(GetOptions())});
  // The world in hand logs out only once the next one has come: the room's player stays in the
  // room when the hall cannot be fetched.
  AwaitReplacement(std::move(joined));
  LumikoReplaceWorld(given);
  runtime.isRUZConnecting = false;
}

void GeneralGameClient::LumikoReplaceWorld(const Record& opts) {
  if (opts["hideMainUI"] == "1") Use<SystemLumiko>().hideMainUI = true;
  // Reads the settled options, so SettleOptions must have run. Without a world file, world id
  // 25161 gives the command "/loadworld 25161".
  const Value& file = GetOptions()["worldFile"];
  const std::string target = file.IsNil() ? GetOptions()["worldId"].ToString() : file.ToString();
  host::GameLogic::RunCommand(fmt::format("/loadworld {}", target));
}

void GeneralGameClient::OnWorldLoadedFunc() {
  // Removal comes first so that the former course's assets do not linger: a course of category 3
  // gets only the custom actor added, and the others get the full set back.
  RemoveAssetsWhiteList();
  const Value& course = Use<SystemLumiko>().Coursewares;
  if (course.IsRecord() && !course["category"].IsNil()) {
    if (course["category"].ToInteger() != 3) return AddAssetsWhiteList();
    return GetAssetsWhiteList().AddAsset(std::string(kCustomActor));
  }
  AddAssetsWhiteList();
}

void GeneralGameClient::AddShopAssetsWhiteList() {
  ruz::AssetsWhiteList& allowed = GetAssetsWhiteList();
  for (const std::string_view path : SpecialAssets()) allowed.AddAsset(std::string(path));
  // The special assets are allowed at once, the shop's only when the answer comes; a failed answer
  // adds none.
  api::Send({.url = "/shop/item-list"}, lifetime_.Bind([this](const api::Response& answer) {
    if (!answer.Succeeded()) return;
    ruz::AssetsWhiteList& list = GetAssetsWhiteList();
    for (const Value& item : answer.data["data"].Items()) {
      const std::string* path = item["item_path"].AsString();
      if (!path || path->empty() || list.IsInWhiteList(*path)) continue;
      list.AddAsset(*path);
      shopSkinList_.insert(*path);
    }
  }));
}

void GeneralGameClient::AddAssetsWhiteList() const {
  ruz::AssetsWhiteList& allowed = GetAssetsWhiteList();
  for (const std::string_view path : Assets()) {
    if (!allowed.IsInWhiteList(path)) allowed.AddAsset(std::string(path));
  }
}

void GeneralGameClient::RemoveAssetsWhiteList() const {
  ruz::AssetsWhiteList& allowed = GetAssetsWhiteList();
  for (const std::string_view path : Assets()) {
    // Shop items stay allowed through a world change, since OnWorldLoadedFunc does not request
    // them again.
    if (allowed.IsInWhiteList(path) && !IsInShopWhiteList(path)) {
      allowed.RemoveAsset(std::string(path));
    }
  }
}

}  // namespace tovimar::lumiko::online
