#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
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
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Transport.h"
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

/// The education client's commands, for as long as a client's state runs.
struct ClassroomCommands {
  Lifetime lifetime;
};

/// lumiko-local, the multiplayer server and `size` clients in peers of their own: each client signs
/// a new user in and enters the live lesson `matchCode`, whose teacher is the first of them.
class Classroom {
 public:
  Classroom(const std::filesystem::path& folder, int size, const std::string& matchCode) {
    auto started =
        local::lumiko::Service::Start({.dataFolder = folder / "service", .recordRequests = true});
    if (!started) throw std::runtime_error(started.Message());
    service_ = std::move(*started);
    const auto config = folder / "server.xml";
    if (!fs::WriteFile(config, R"(<RorudodIradUvudod><Server listenIp="127.0.0.1" listenPort="0"/>
                                  </RorudodIradUvudod>)")) {
      throw std::runtime_error("cannot write " + config.string());
    }
    server_ = std::make_unique<Peer>(
        folder / "server", Environment::Table{{"servermode", "true"}, {"ConfigFile", config}});
    everyone_.push_back(server_.get());
    const std::string port = server_->Do([] {
      Use<host::Host>().StartMods(Multiplayer());
      return std::to_string(net::Transport::Current().ListeningPort().value());
    });
    std::int64_t teacher = 0;
    std::int64_t room = 0;
    for (int i = 0; i < size; ++i) {
      auto& client = clients_.emplace_back(std::make_unique<Peer>(
          folder / fmt::format("client{}", i),
          Environment::Table{{"lumikoenv", "LOCAL"}, {"lumiko_url", service_->Url()}}));
      everyone_.push_back(client.get());
      client->Do([&] {
        const auto [id, token] = SignUp(*service_, fmt::format("1390001{:04}", i));
        if (i == 0) {
          teacher = id;
          service_->Sql(
              "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES (?, ?, 7)",
              {matchCode, id});
          room = service_->Sql("SELECT id FROM classRooms WHERE matchCode = ?", {matchCode})
                     .at(0)["id"]
                     .ToInteger()
                     .value_or(0);
        }
        EnterRoom(Use<ClassroomCommands>().lifetime, id, token, i,
                  Record{{"id", room}, {"match_code", matchCode}, {"open_user_id", teacher}}, port);
      });
    }
  }
  Classroom(const Classroom&) = delete;
  Classroom& operator=(const Classroom&) = delete;
  /// The clients leave before the server and the service stop.
  ~Classroom() { clients_.clear(); }

  local::lumiko::Service& Service() { return *service_; }
  Peer& Client(std::size_t index) { return *clients_.at(index); }

  /// Runs every peer frame by frame until `done` holds.
  void RunUntil(const std::function<bool()>& done, std::chrono::seconds patience) {
    bench::RunUntil(everyone_, done, patience);
  }
  /// Whether every client is in the room and sees each of the others with its user information.
  bool EveryoneMet() const { return bench::EveryoneMet(clients_); }

  /// The classroom requests that the service answered since it last forgot them.
  std::size_t ServedClassroomRequests() {
    std::size_t served = 0;
    for (const auto& request : service_->Requests()) {
      if (request.rawPath.find("/class-room/get-") != std::string::npos && request.status == 200)
        ++served;
    }
    return served;
  }
  /// Whether no client checks an entrance any more and `expected` classroom requests were served.
  bool EntrancesSettled(std::size_t expected) {
    for (auto& client : clients_) {
      if (client->Do([] { return lumiko::Online::RunningEntranceChecks(); }) > 0) return false;
    }
    return ServedClassroomRequests() >= expected;
  }

 private:
  std::unique_ptr<local::lumiko::Service> service_;
  std::unique_ptr<Peer> server_;
  std::vector<std::unique_ptr<Peer>> clients_;
  std::vector<Peer*> everyone_;
};

}  // namespace tovimar::bench
