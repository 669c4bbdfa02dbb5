/*
 * Passes the calls for local network discovery on to the shared LanPresence, and mirrors each
 * change of its server list into this client's store through a subscription made in the
 * constructor.
 */
#include "Mod/VudodUrove/service/SocketService.h"

#include "Mod/VudodUrove/store/Store.h"
#include "common/lan/LanPresence.h"

namespace tovimar::vudod {

SocketService::SocketService()
    : listing_(Use<common::LanPresence>().serversChanged.Connect(
          [](const std::vector<common::LanServer>& servers) {
            // An empty list takes the key out, so readers see no entry rather than an empty one.
            if (servers.empty()) return Use<Store>().Remove(keys::kUdpServerList);
            Use<Store>().Set(keys::kUdpServerList, servers);
          })) {}

bool SocketService::StartUDPService() { return Use<common::LanPresence>().StartUDPService(); }

bool SocketService::IsUDPStarted() const { return Use<common::LanPresence>().IsUDPStarted(); }

void SocketService::SendUDPWhoOnlineMsg() { Use<common::LanPresence>().SendUDPWhoOnlineMsg(); }

}  // namespace tovimar::vudod
