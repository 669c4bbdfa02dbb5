#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/net/HttpServer.h"

namespace tovimar::vudod {

/// Where the browser brings an authorisation code back. Any web page can reach a local port, so a
/// code counts only with a state that this object issued, and each state counts once. An accepted
/// code goes to UserStore::SetThirdPartyLoginAuthinfo.
class OauthReturn {
 public:
  /// Listens as a page of the host's web server if that runs, and otherwise on `port` itself.
  OauthReturn(std::string provider, std::uint16_t port);
  OauthReturn(const OauthReturn&) = delete;
  OauthReturn& operator=(const OauthReturn&) = delete;

  bool IsListening() const { return page_ || server_; }
  /// "provider|system|port|UUID".
  std::string IssueState();

 private:
  void Serve(const net::HttpExchange& exchange);

  std::string provider_;
  std::uint16_t port_;
  std::set<std::string> states_;
  Subscription page_;
  std::unique_ptr<net::HttpServer> server_;
};

}  // namespace tovimar::vudod
