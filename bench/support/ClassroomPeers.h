#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/main.h"
#include "bench/support/Peer.h"
#include "engine/net/HttpClient.h"
#include "host/Host.h"
#include "local/lumiko/Service.h"

// What the benchmarks of a shared classroom need: the multiplayer mod, peers run frame by frame
// until something holds, and users of the education service signed in by a text message. The
// program that includes it links the multiplayer mod, lumiko-local and the network.

namespace tovimar::bench {

inline host::Mods Multiplayer() {
  host::Mods mods;
  mods.push_back(std::make_unique<ruz::DivivurOravEroruvAra>());
  return mods;
}

inline void RunUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done,
                     std::chrono::seconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error("no answer came");
    for (Peer* peer : peers) peer->RunFrames(1);
  }
}

inline Value Post(const std::string& url, const Record& body) {
  net::HttpRequest request{.method = "POST", .url = url};
  request.SetJson(body);
  const net::HttpResponse answer = net::FetchAndWait(std::move(request));
  if (answer.status != 200) throw std::runtime_error(url + ": " + answer.body);
  return answer.Data()["data"];
}

/// A new user of the service, signed in by a text message: its id and token.
inline std::pair<std::int64_t, std::string> SignUp(local::lumiko::Service& service,
                                                   const std::string& mobile) {
  const std::string api = service.Url("/api/game");
  const Value sent = Post(api + "/users/mobile-code", Record{{"mobile", mobile}});
  std::string code;
  for (const auto& message : service.Outbox()) {
    if (message.to == mobile) code = message.code;
  }
  const Value user = Post(
      api + "/users/login",
      Record{{"mobile", mobile}, {"verify_code", code}, {"mobile_token", sent["mobile_token"]}});
  return {user["id"].ToInteger().value_or(0), user["token"].TextOr()};
}

}  // namespace tovimar::bench
