#include "Mod/VudodUrove/service/LocalService/LocalServiceSession.h"

#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {

void LocalServiceSession::OnWillLeaveWorld() {
  Store& store = Use<Store>();
  const auto entered = store.View(keys::kCurrentEnterWorld);
  if (!entered) return;
  const auto last = store.View(keys::kLastWorld);
  if ((!last || last->foldername != entered->foldername) && !store.GetOr(keys::kReloadStatus)) {
    store.Set(keys::kLastWorld, *entered);
  }
  store.Remove(keys::kReloadStatus);
}

}  // namespace tovimar::vudod
