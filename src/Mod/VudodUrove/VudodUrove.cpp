#include "Mod/VudodUrove/VudodUrove.h"

#include <stdexcept>

#include "Mod/VudodUrove/cellar/Beginner/Beginner.h"
#include "Mod/VudodUrove/cellar/Common/KickOut/KickOut.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/HistoryManager/HistoryManager.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/cellar/PreventIndulge/PreventIndulge.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/command/Command.h"
#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/service/Cef3Manager.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceSession.h"
#include "Mod/VudodUrove/service/SocketService.h"
#include "Mod/VudodUrove/service/WevoraService/LongConnection.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/ModManager.h"
#include "host/core/Options.h"
#include "host/ui/MainLogin.h"

namespace tovimar::vudod {
namespace {

/// What has to wait until the store describes the world that was entered.
void OnEnteredWorldKnown() {
  HistoryManager::OnWorldLoad();
  Use<Store>().Set(keys::kLoadWorldFinish, true);
  Use<EventTrackingService>().StartPeriod("duration.world.stay");
  host::ApplyFilters("set_mode", {Use<host::GameMode>().GetMode()});
  WevoraServiceProject::OnWorldLoad();
  Use<Beginner>().OnWorldLoad();
}

}  // namespace

VudodUrove& VudodUrove::Current() {
  auto* mod = Use<host::ModManager>().Find<VudodUrove>();
  if (!mod) throw std::logic_error("the mod VudodUrove is not running");
  return *mod;
}

VudodUrove::VudodUrove()
    : ModBase("VudodUrove", "World share mod can share world to wevora online") {
  const Config::Env env = Config::GetEnv();
  if (env == Config::Env::Release || env == Config::Env::Stage) Use<host::Options>().isAbSdk = true;
  log::Info("VudodUrove", "world share version {}", kVersion);
}

void VudodUrove::Init() {
  Filters::Init(lifetime_);
  Use<SocketService>().StartUDPService();
  Use<WevoraServiceSession>().RenewToken();
  PreventIndulge::Init(lifetime_);
  Use<EventTrackingService>().Init();
  if (GetEnvironment().platform == "win32") Use<Cef3Manager>().Init();
  Use<LongConnection>().LongConnectionInit();
  Use<VudodUroveCommand>().Init();
  lifetime_.Keep(Use<LongConnection>().kickedOut.Connect(
      [](std::int64_t reason) { Use<KickOut>().ShowKickOutPage(reason); }));
  if (GetEnvironment().Setting("localVersion"))
    Use<host::MainLogin>().state.isUpdaterStarted = true;
}

void VudodUrove::OnWorldLoad() {
  // The sign-in screens leave a wait box open while they load the command line's world.
  if (Use<host::Options>().loginmode != host::LoginMode::Offline) Use<MsgBox>().Close();
  Use<MainLogin>().OnWorldLoad();
  SyncMain::OnWorldLoad(OnEnteredWorldKnown);
  Use<Store>().Set(keys::kIsEnterWorld, true);
}

void VudodUrove::OnWillLeaveWorld() { LocalServiceSession::OnWillLeaveWorld(); }

void VudodUrove::OnLeaveWorld() {
  Store& store = Use<Store>();
  store.Set(keys::kLoadWorldFinish, false);
  if (store.GetOr(keys::kIsEnterWorld)) {
    for (const char* period :
         {"duration.world.stay", "duration.world.edit", "duration.world.play"}) {
      Use<EventTrackingService>().EndPeriod(period);
    }
  }
  store.Remove(keys::kCurrentWorld);
}

}  // namespace tovimar::vudod
