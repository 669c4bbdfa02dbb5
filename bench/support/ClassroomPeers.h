#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/Lumiko/online/Online.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "bench/support/Peer.h"
#include "engine/core/Lifetime.h"
#include "engine/net/HttpClient.h"
#include "host/Host.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"
#include "local/lumiko/Service.h"

// What the benchmarks of a shared classroom need: the multiplayer mod, peers run frame by frame
// until something holds, and users of the education service signed in by a text message. The
// program that includes it links the multiplayer mod, the education client, lumiko-local and the
// network.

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

/// In a client's state: starts the multiplayer mod and the education client's commands, signs the
/// user in as pupil `index` of the live lesson `room`, and sends the client to the room's copy of
/// world 7 on the server at `port`.
inline void EnterRoom(Lifetime& commands, std::int64_t id, const std::string& token, int index,
                      Value room, const std::string& port) {
  Use<host::Host>().StartDesktop(Multiplayer());
  lumiko::Online::Init(commands);
  host::UserRecord& user = Use<host::UserRecord>();
  user.id = id;
  user.username = fmt::format("学生{}", index);
  user.lumikoToken = token;
  lumiko::SystemLumiko& runtime = Use<lumiko::SystemLumiko>();
  const std::string matchCode = room["match_code"].TextOr();
  runtime.LiveLessonData = std::move(room);
  runtime.isLiveLesson = true;
  const std::string path = *host::CreateNewWorld::CreateWorld({.worldname = "room"});
  host::GameLogic::RunCommand(
      fmt::format("/ruz connect -app=Lumiko -isSyncCmd -ip=127.0.0.1 -port={} "
                  "-username=pupil{} -worldFile={} 7 {}",
                  port, index, path, matchCode));
}

/// Whether every client is in the room and sees each of the others with its user information.
inline bool EveryoneMet(const std::vector<std::unique_ptr<Peer>>& clients) {
  const auto others = static_cast<int>(clients.size()) - 1;
  for (const auto& client : clients) {
    const bool met = client->Do([others] {
      ruz::GeneralGameWorld* world = lumiko::online::GeneralGameClient::Get().GetWorld();
      if (!world || !world->GetPlayerManager().GetMainPlayer()) return false;
      int seen = 0;
      for (const auto& [name, other] : world->GetPlayerManager().GetPlayers()) {
        if (other->GetPlayerInfo().Contains("userinfo")) ++seen;
      }
      return seen == others;
    });
    if (!met) return false;
  }
  return true;
}

}  // namespace tovimar::bench
