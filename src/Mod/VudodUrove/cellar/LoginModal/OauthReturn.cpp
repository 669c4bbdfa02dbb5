/*
 * Receives the authorisation code that the browser brings back and hands it to the store. The
 * constructor chooses where to listen, IssueState creates and remembers a state, and Serve accepts
 * a request only if it returns one of them.
 */
#include "Mod/VudodUrove/cellar/LoginModal/OauthReturn.h"

#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Secure.h"
#include "engine/runtime/Environment.h"
#include "host/core/Translation.h"
#include "host/online/WebServer.h"

namespace tovimar::vudod {
namespace {

constexpr char kPath[] = "/third-login";

/// Version 4. The state's Random would be predictable.
std::string SecretUuid() {
  const std::string hex = secure::RandomToken(16);
  // Digits 12 and 16 of `hex` are skipped; the fixed 4 (version) and 8 (variant) stand in their
  // places.
  return fmt::format("{}-{}-4{}-8{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(13, 3),
                     hex.substr(17, 3), hex.substr(20));
}

}  // namespace

OauthReturn::OauthReturn(std::string provider, std::uint16_t port)
    : provider_(std::move(provider)), port_(port) {
  const auto serve = [this](const net::HttpExchange& exchange) { Serve(exchange); };
  if (auto& site = Use<host::WebServer>(); site.SiteUrl()) {
    page_ = site.AddPage(kPath, serve);
  } else if (auto started = net::HttpServer::Start({.port = port, .maxBodySize = 1024}, serve)) {
    server_ = std::move(*started);
    // Read back from the running server, because IssueState writes the port into each state.
    port_ = server_->Port();
  }
}

std::string OauthReturn::IssueState() {
  // For provider "QQ" on platform "win32" with port 8099 the state starts with "QQ|WIN32|8099|".
  std::string state = fmt::format("{}|{}|{}|{}", provider_,
                                  text::ToUpper(GetEnvironment().platform), port_, SecretUuid());
  states_.insert(state);
  return state;
}

void OauthReturn::Serve(const net::HttpExchange& exchange) {
  const Record query = exchange.Request().Query();
  const std::string code = query["code"].TextOr();
  // The state is erased last, so a request with a wrong path or no code does not use it up.
  // Erasing gives 0 for an unknown or already used state.
  if (exchange.Request().Path() != kPath || code.empty() ||
      states_.erase(query["state"].TextOr()) == 0) {
    return exchange.Respond(net::HttpResponse::Text(403, L("授权已失效，请回到Tovimar重新登录。")));
  }
  // Answered first, because the stored code sets off the steps that close the window owning this
  // object.
  exchange.Respond(net::HttpResponse::Text(200, L("授权成功，请回到Tovimar。")));
  Use<Store>().User().SetThirdPartyLoginAuthinfo(provider_, code);
}

}  // namespace tovimar::vudod
