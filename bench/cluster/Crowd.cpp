#include "bench/cluster/Crowd.h"

#include <array>
#include <cstdio>
#include <future>
#include <iostream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/endian/conversion.hpp>
#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/net/Wire.h"

namespace tovimar::bench::cluster {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLogin = 100, kEntityInfo = 102, kEntityInfoList = 103, kBlock = 104,
              kWorldServer = 106, kMultiple = 109;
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
    player.name = fmt::format("p{}", player.number);
    Sign(player);
    player.timer = std::make_unique<asio::steady_timer>(context_, start + spread * i / count);
    player.timer->async_wait([this, &player](const ErrorCode&) { Start(player); });
  }
}

void Crowd::JoinLessons(int first, int count, int firstLesson, int lessons,
                        std::chrono::milliseconds spread, bool teachers) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    Player& player = players_.emplace_back();
    player.number = first + i;
    const int lesson = firstLesson + i % lessons;
    player.worldId = std::to_string(60000 + lesson);
    player.worldName = std::to_string(100000 + lesson);
    player.teacher = fmt::format("t{}", lesson);
    player.name = teachers ? player.teacher : fmt::format("p{}", player.number);
    player.isStaff = teachers;
    player.lesson = play_token::Lesson{
        .world = player.worldId, .code = player.worldName, .places = kLessonPlaces};
    Sign(player);
    if (teachers) player.teacher.clear();
    player.timer = std::make_unique<asio::steady_timer>(context_, start + spread * i / count);
    player.timer->async_wait([this, &player](const ErrorCode&) { Start(player); });
  }
}

namespace {

/// One link of the flood: it sends what it is given and reads whatever comes, until it closes.
class FloodLink : public std::enable_shared_from_this<FloodLink> {
 public:
  explicit FloodLink(Tcp::socket socket) : socket_(std::move(socket)) {}

  void Start(std::string frames, int* answers) {
    answers_ = answers;
    sent_ = std::move(frames);
    asio::async_write(socket_, asio::buffer(sent_),
                      [self = shared_from_this()](const ErrorCode&, std::size_t) {});
    Read();
  }

 private:
  void Read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const ErrorCode& error, std::size_t size) {
                              if (error) return;
                              self->Count(size);
                              self->Read();
                            });
  }
  /// The answers come as frames with the length in front; each is counted.
  void Count(std::size_t size) {
    pending_.append(buffer_.data(), size);
    std::string_view rest = pending_;
    while (rest.size() >= kLengthBytes) {
      const std::size_t frame =
          kLengthBytes +
          boost::endian::load_big_u32(reinterpret_cast<const unsigned char*>(rest.data()));
      if (rest.size() < frame) break;
      ++*answers_;
      rest.remove_prefix(frame);
    }
    pending_ = std::string(rest);
  }

  Tcp::socket socket_;
  std::array<char, 4096> buffer_{};
  std::string sent_, pending_;
  int* answers_ = nullptr;
};

}  // namespace

void Crowd::Flood(int perSecond, int seconds, int firstLesson, int lessons,
                  std::function<void(Record)> done) {
  struct State {
    std::vector<std::string> questions;
    int links = 0, asked = 0, answers = 0, ticks = 0;
    asio::steady_timer timer;
    explicit State(asio::io_context& context) : timer(context) {}
  };
  auto state = std::make_shared<State>(context_);
  const std::string own =
      signer_ ? signer_->Sign("666", "flooder", false, std::chrono::system_clock::now()) : "";
  // The same few questions over and over: the lessons' worlds, and a thousand others.
  for (int i = 0; i < 2 * (lessons + 1000); ++i) {
    const bool lesson = i / 2 < lessons;
    Record question{{"id", kWorldServer},
                    {"worldId", lesson ? std::to_string(60000 + firstLesson + i / 2)
                                       : fmt::format("flood{}", i / 2)},
                    {"worldName", lesson ? std::to_string(100000 + firstLesson + i / 2) : "1"}};
    if (i % 2 == 1 && !own.empty()) question.Set("password", own);
    std::string frame(kLengthBytes, '\0');
    net::Envelope::Append(frame, "gl", kControlFile, {question, net::Compression()});
    boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(frame.data()),
                                 static_cast<std::uint32_t>(frame.size() - kLengthBytes));
    state->questions.push_back(std::move(frame));
  }
  std::string ping(kLengthBytes, '\0');
  net::Envelope::Append(ping, "gl", kControlFile, {Record{{"url", "ping"}}, net::Compression()});
  boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(ping.data()),
                               static_cast<std::uint32_t>(ping.size() - kLengthBytes));

  const int ticks = seconds * 100;
  const int perTick = std::max(1, perSecond / 100);
  const auto start = Clock::now();
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [this, state, ping, perTick, ticks, start, tick, done] {
    if (state->ticks++ >= ticks) {
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      done(Record{{"asked", state->asked},
                  {"answers", state->answers},
                  {"links", state->links},
                  {"seconds", took}});
      return;
    }
    for (int sent = 0; sent < perTick; sent += kFloodQuestions) {
      std::string frames = ping;
      for (int q = 0; q < kFloodQuestions && sent + q < perTick; ++q) {
        frames +=
            state->questions[static_cast<std::size_t>(state->asked++) % state->questions.size()];
      }
      ++state->links;
      auto socket = std::make_shared<Tcp::socket>(context_);
      ErrorCode parsed;
      const auto address = asio::ip::make_address(controlIp_, parsed);
      socket->async_connect({address, controlPort_}, [socket, state,
                                                      frames](const ErrorCode& error) mutable {
        if (error) return;
        std::make_shared<FloodLink>(std::move(*socket))->Start(std::move(frames), &state->answers);
      });
    }
    state->timer.expires_at(start + 10ms * state->ticks);
    state->timer.async_wait([tick](const ErrorCode&) { (*tick)(); });
  };
  (*tick)();
}

void Crowd::Sign(Player& player) const {
  if (!signer_) return;
  player.token = signer_->Sign(std::to_string(player.number), player.name, player.isStaff,
                               std::chrono::system_clock::now(), player.lesson);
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
    Record question{{"id", kWorldServer}, {"worldId", player.worldId}};
    if (!player.worldName.empty()) question.Set("worldName", player.worldName);
    if (!player.token.empty()) question.Set("password", player.token);
    Send(*player.control, "gl", kControlFile, question);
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
    Record login{
        {"id", kLogin},
        {"username", player.name.empty() ? fmt::format("p{}", player.number) : player.name},
        {"worldId", player.worldId},
        {"worldKey", player.way["worldKey"]}};
    if (!player.worldName.empty()) login.Set("worldName", player.worldName);
    if (!player.token.empty()) login.Set("password", player.token);
    Send(*player.world, state, kWorldFile, login);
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
    Sign(player);
    LogIn(player);
  } else if (id == kEntityInfoList && msg["action"] == "SyncPlayerList" &&
             !player.teacher.empty()) {
    for (const Value& other : msg["playerEntityInfoList"].Items()) {
      if (other["username"] == player.teacher) player.sawTeacher = true;
    }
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

bool Crowd::HaveSeenTheirTeachers() const {
  return std::ranges::all_of(players_, [](const Player& player) {
    return player.teacher.empty() || !player.ms || player.sawTeacher;
  });
}

void Crowd::FailUnsettled() {
  for (Player& player : players_) {
    if (!IsSettled(player)) player.failure = "timed out";
  }
}

int Crowd::CountAt(std::string_view ip) const {
  return static_cast<int>(std::ranges::count_if(
      players_, [&](const Player& player) { return player.way["ip"] == ip; }));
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
    if (!player.teacher.empty()) entry.Set("sawTeacher", player.sawTeacher);
    report.push_back(std::move(entry));
  }
  return report;
}

// join FIRST COUNT WORLDS SPREAD_MS | write FIRST WORLD,WORLD,... | moves SECONDS IP | report |
// quit. The players are served on a thread of their own, so that they read while no command runs.
int RunCrowd(const std::string& controlIp, const std::string& keys) {
  std::shared_ptr<const play_token::Signer> signer;
  if (!keys.empty()) {
    auto opened = play_token::Signer::OpenOrCreate(keys, std::string(play_token::kLumiko));
    if (!opened) {
      std::fprintf(stderr, "no key in %s: %s\n", keys.c_str(), opened.Message().c_str());
      return 1;
    }
    signer = std::make_shared<const play_token::Signer>(std::move(*opened));
  }
  Crowd crowd(controlIp, 9000, signer);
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
    if (command == "flood") {
      // flood PER_SECOND SECONDS FIRST_LESSON LESSONS: answered once it is over.
      std::promise<Record> figures;
      inCrowd([&] {
        crowd.Flood(number(1), number(2), number(3), number(4),
                    [&](Record done) { figures.set_value(std::move(done)); });
      });
      std::cout << json::Encode(Record{{"flood", figures.get_future().get()}}) << std::endl;
      continue;
    }
    if (command == "lessons") {
      // lessons FIRST COUNT FIRST_LESSON LESSONS SPREAD_MS TEACHERS
      inCrowd([&] {
        crowd.JoinLessons(number(1), number(2), number(3), number(4),
                          std::chrono::milliseconds(number(5)), number(6) == 1);
      });
      await(90s, [&] { return crowd.AreSettled(); });
      inCrowd([&] { crowd.FailUnsettled(); });
      // Each pupil's list of players crosses a link of its own after the login: a pupil who is
      // in the teacher's copy sees him once it comes; one in another copy never does, and the
      // wait ends at its limit.
      await(5s, [&] { return crowd.HaveSeenTheirTeachers(); });
    } else if (command == "join" || command == "write") {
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
      // Until nobody is left at that address, however many moved before.
      await(std::chrono::seconds(number(1)),
            [&] { return crowd.CountAt(words.at(2)) == 0 && !crowd.IsAnyMoving(); });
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
