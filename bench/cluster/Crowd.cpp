#include "bench/cluster/Crowd.h"

#include <cstdio>
#include <future>
#include <iostream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/net/Wire.h"

namespace tovimar::bench::cluster {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLogin = 100, kEntityInfo = 102, kBlock = 104, kWorldServer = 106, kMultiple = 109;
constexpr std::string_view kControlFile = "403", kWorldFile = "402";

Value Decode(std::string_view frame) {
  const auto envelope = net::Envelope::Open(frame.substr(kLengthBytes));
  if (!envelope) return {};
  return net::DecodeBody(envelope->body, {}).ValueOr({});
}

Record FirstFrame(int number, const Value& entityId) {
  return {{"id", kEntityInfo},
          {"entityId", entityId},
          {"username", fmt::format("p{}", number)},
          {"x", 19200.5},
          {"y", 5.0},
          {"z", 19200.5 + number % 100},
          {"bx", 19200},
          {"by", 5},
          {"bz", 19200 + number % 100},
          {"facing", 0.0},
          {"pitch", 0.0},
          {"headYaw", 0.0},
          {"headPitch", 0.0},
          {"tick", 1}};
}

}  // namespace

void Crowd::Send(FrameSocket& socket, std::string_view state, std::string_view file,
                 const Value& body) {
  std::string frame(kLengthBytes, '\0');
  net::Envelope::Append(frame, state, file, {body, net::Compression()});
  boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(frame.data()),
                               static_cast<std::uint32_t>(frame.size() - kLengthBytes));
  socket.Send(frame);
}

void Crowd::Connect(const std::string& ip, std::uint16_t port,
                    std::function<void(std::unique_ptr<FrameSocket>)> done) {
  auto socket = std::make_shared<Tcp::socket>(context_);
  ErrorCode parsed;
  const auto address = asio::ip::make_address(ip, parsed);
  if (parsed) return done(nullptr);
  socket->async_connect({address, port}, [socket, done](const ErrorCode& error) {
    done(error ? nullptr : std::make_unique<FrameSocket>(std::move(*socket)));
  });
}

void Crowd::Join(int first, int count, int worlds, std::chrono::milliseconds spread, bool writes,
                 std::vector<std::string> worldIds) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    Player& player = players_.emplace_back();
    player.number = first + i;
    player.worldId = worldIds.empty() ? std::to_string(player.number % worlds)
                                      : worldIds[static_cast<std::size_t>(i) % worldIds.size()];
    player.writes = writes;
    player.timer = std::make_unique<asio::steady_timer>(context_, start + spread * i / count);
    player.timer->async_wait([this, &player](const ErrorCode&) { Start(player); });
  }
}

void Crowd::Start(Player& player) {
  player.start = Clock::now();
  AskTheWay(player);
}

void Crowd::AskTheWay(Player& player) {
  Connect(controlIp_, controlPort_, [this, &player](std::unique_ptr<FrameSocket> socket) {
    if (!socket) return Fail(player, "the control server cannot be reached");
    player.control = std::move(socket);
    player.control->Read(
        [this, &player](std::string_view frame) { OnControl(player, Decode(frame)); });
    Send(*player.control, "gl", kControlFile, Record{{"url", "ping"}});
    Send(*player.control, "gl", kControlFile,
         Record{{"id", kWorldServer}, {"worldId", player.worldId}});
  });
}

void Crowd::OnControl(Player& player, const Value& msg) {
  if (msg["id"] != kWorldServer || !player.way.IsNil()) return;
  player.way = msg;
  if (msg["ip"].IsNil() || msg["port"].IsNil()) return Fail(player, "no room");
  LogIn(player);
}

void Crowd::LogIn(Player& player) {
  const std::string ip = player.way["ip"].TextOr();
  const auto port = static_cast<std::uint16_t>(player.way["port"].ToInteger().value_or(0));
  Connect(ip, port, [this, &player](std::unique_ptr<FrameSocket> socket) {
    if (!socket) return Fail(player, "the world server cannot be reached");
    if (player.world) retired_.push_back(std::move(player.world));
    player.world = std::move(socket);
    player.world->Read([this, &player](std::string_view frame) { OnWorld(player, Decode(frame)); });
    const std::string state = player.way["threadName"].TextOr("main");
    Send(*player.world, state, kWorldFile, Record{{"url", "ping"}});
    Send(*player.world, state, kWorldFile,
         Record{{"id", kLogin},
                {"username", fmt::format("p{}", player.number)},
                {"worldId", player.worldId},
                {"worldKey", player.way["worldKey"]}});
  });
}

void Crowd::OnWorld(Player& player, const Value& msg) {
  const int id = static_cast<int>(msg["id"].ToInteger().value_or(0));
  const std::string state = player.way["threadName"].TextOr("main");
  if (id == kLogin && msg["result"] == "ok") {
    player.worldKey = msg["worldKey"].TextOr();
    if (player.isMoving) {
      player.isMoving = false;
      player.moved = true;
    } else if (!player.ms) {
      player.ms = std::chrono::duration<double, std::milli>(Clock::now() - player.start).count();
    }
    Send(*player.world, state, kWorldFile, FirstFrame(player.number, msg["entityId"]));
    if (player.writes && !player.moved) {
      Send(*player.world, state, kWorldFile,
           Record{{"id", kMultiple},
                  {"action", "SyncBlock"},
                  {"packets", List{Record{{"id", kBlock},
                                          {"blockIndex", 1'000'000 + player.number},
                                          {"blockId", 62}}}}});
    }
  } else if (id == kLogin) {
    Fail(player, fmt::format("refused: {}", msg["errmsg"].TextOr()));
  } else if (id == kWorldServer && !msg["ip"].IsNil()) {
    // The copy that the player is in merges into another.
    player.isMoving = true;
    player.way = msg;
    LogIn(player);
  } else if (id == kMultiple && player.writes) {
    for (const Value& packet : msg["packets"].Items()) {
      if (const auto index = packet["blockIndex"].ToInteger()) player.blocks.insert(*index);
    }
  }
}

void Crowd::Fail(Player& player, std::string why) {
  if (player.failure.empty() && !player.ms) player.failure = std::move(why);
}

bool Crowd::AreSettled() const {
  return std::ranges::all_of(players_, [this](const Player& player) { return IsSettled(player); });
}

void Crowd::FailUnsettled() {
  for (Player& player : players_) {
    if (!IsSettled(player)) player.failure = "timed out";
  }
}

int Crowd::MovedCount() const {
  return static_cast<int>(std::ranges::count_if(
      players_, [](const Player& player) { return player.moved && !player.isMoving; }));
}

bool Crowd::IsAnyMoving() const {
  return std::ranges::any_of(players_, [](const Player& player) { return player.isMoving; });
}

List Crowd::Report() const {
  List report;
  for (const Player& player : players_) {
    Record entry{{"number", player.number},     {"worldId", player.worldId},
                 {"worldKey", player.worldKey}, {"ip", player.way["ip"]},
                 {"port", player.way["port"]},  {"threadName", player.way["threadName"]},
                 {"moved", player.moved}};
    if (player.ms) entry.Set("ms", *player.ms);
    if (!player.failure.empty()) entry.Set("failure", player.failure);
    if (player.writes) entry.Set("blocks", List(player.blocks.begin(), player.blocks.end()));
    report.push_back(std::move(entry));
  }
  return report;
}

// join FIRST COUNT WORLDS SPREAD_MS | write FIRST WORLD,WORLD,... | moves SECONDS COUNT | report |
// quit. The players are served on a thread of their own, so that they read while no command runs.
int RunCrowd(const std::string& controlIp) {
  Crowd crowd(controlIp);
  auto guard = asio::make_work_guard(crowd.Context());
  std::thread serving([&] { crowd.Context().run(); });
  const auto inCrowd = [&](const std::function<void()>& work) {
    std::promise<void> done;
    asio::post(crowd.Context(), [&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  };
  const auto await = [&](std::chrono::seconds limit, const std::function<bool()>& isDone) {
    const auto end = Clock::now() + limit;
    for (bool finished = false; !finished && Clock::now() < end;) {
      inCrowd([&] { finished = isDone(); });
      if (!finished) std::this_thread::sleep_for(20ms);
    }
  };

  for (std::string line; std::getline(std::cin, line);) {
    const std::vector<std::string> words = text::Words(line, " ");
    if (words.empty()) continue;
    const auto number = [&](std::size_t at) { return std::stoi(words.at(at)); };
    const std::string& command = words[0];
    if (command == "quit") break;
    if (command == "join" || command == "write") {
      inCrowd([&] {
        if (command == "join") {
          crowd.Join(number(1), number(2), number(3), std::chrono::milliseconds(number(4)));
        } else {
          const std::vector<std::string> worlds = text::Words(words.at(2), ",");
          crowd.Join(number(1), static_cast<int>(worlds.size()), 1, 100ms, true, worlds);
        }
      });
      await(90s, [&] { return crowd.AreSettled(); });
      inCrowd([&] { crowd.FailUnsettled(); });
    } else if (command == "moves") {
      await(std::chrono::seconds(number(1)),
            [&] { return crowd.MovedCount() >= number(2) && !crowd.IsAnyMoving(); });
    }
    std::string report;
    inCrowd([&] { report = json::Encode(Record{{"players", crowd.Report()}}); });
    std::cout << report << std::endl;
  }
  guard.reset();
  crowd.Context().stop();
  serving.join();
  return 0;
}

}  // namespace tovimar::bench::cluster
