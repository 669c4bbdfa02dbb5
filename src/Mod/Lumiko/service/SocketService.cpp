/*
 * Gives the education client its access to the shared LanPresence. Calls are forwarded to it
 * unchanged, while two subscriptions made in the constructor bring its news back: the server list
 * goes into the client's store, and the start signal is passed on as SocketServiceStarted.
 */
#include "Mod/Lumiko/service/SocketService.h"

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "common/lan/LanPresence.h"
#include "engine/net/UdpPort.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko {
namespace {

constexpr std::string_view kServerList = keys::kUserUdpServerList;

}  // namespace

SocketService::SocketService()
    : listing_(Use<common::LanPresence>().serversChanged.Connect(
          [](const std::vector<common::LanServer>& servers) {
            // An empty list removes the key, so readers find nil instead of a list without
            // servers.
            if (servers.empty()) return Use<Store>().Remove(kServerList);
            Use<Store>().Set(kServerList, ToValue(servers));
          })),
      started_(Use<common::LanPresence>().socketServiceStarted.Connect([this] {
        // Read before the signal goes out, so that its listeners already find the addresses in
        // GetExternalIPList.
        externalIPList_ = net::ExternalAddresses();
        SocketServiceStarted.Emit();
      })) {}

bool SocketService::StartUDPService() { return Use<common::LanPresence>().StartUDPService(); }

bool SocketService::IsUDPStarted() const { return Use<common::LanPresence>().IsUDPStarted(); }

void SocketService::SendUDPWhoOnlineMsg() { Use<common::LanPresence>().SendUDPWhoOnlineMsg(); }

bool SocketService::SendUDPIamOnlineMsg(std::string_view ip, std::uint16_t port) {
  return Use<common::LanPresence>().SendUDPIamOnlineMsg(ip, port);
}

bool SocketService::SendUDPMsg(const Value& params, std::string_view ip, std::uint16_t port) {
  return Use<common::LanPresence>().SendUDPMsg(params, ip, port);
}

const std::string& SocketService::GetUuid() const { return Use<common::LanPresence>().GetUuid(); }

}  // namespace tovimar::lumiko
