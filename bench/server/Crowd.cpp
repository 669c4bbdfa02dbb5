/*
 * Plays many clients on one thread, and every message they receive passes through OnFrame. Nothing
 * arrives unless the context runs, so each wait in Connect, LogIn and the two move methods is also
 * what reads and answers messages. Connect or LogIn must add the members before any of them can
 * move. OnFrame drives the rest: it starts the next login, notes that the server has counted all,
 * and adds delays to the outcome that the move methods return.
 */
#include "bench/server/Crowd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/net/Wire.h"

namespace tovimar::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kLogin = 100, kEntityInfo = 102, kEntityInfoList = 103, kMultiple = 109,
              kGeneral = 110;
// LogIn starts this many, and each player list that arrives starts one more, so the number in
// progress stays bounded.
constexpr int kLoginsAtOnce = 200;
constexpr auto kLoginLimit = 90s;
constexpr auto kGrace = 10s;
/// How often the crowd asks whether the server has counted all, once all are in.
constexpr auto kCountPoll = 20ms;

}  // namespace

double Crowd::Outcome::Percentile(double share) {
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(expected));
  // The rank is taken among the expected deliveries, not those that came. With 1,000 expected and
  // a share of 0.5 the rank is 500: 500 delays give infinity, 501 give the largest of them. With
  // nothing expected the result is infinity too.
  if (rank >= delays.size()) return std::numeric_limits<double>::infinity();
  std::ranges::nth_element(delays, delays.begin() + static_cast<std::ptrdiff_t>(rank));
  return delays[rank];
}

int Crowd::Add() {
  const int member = static_cast<int>(members_.size());
  Tcp::socket socket(context_);
  socket.connect({asio::ip::address_v4::loopback(), port_});
  // With 20 players a world and 4 threads, player 100 is in world 5, and 5 % 4 + 1 gives
  // WorkerThread2.
  const int thread = WorldOf(member) % shape_.threadCount + 1;
  members_.push_back({FrameSocket(std::move(socket)), fmt::format("WorkerThread{}", thread)});
  // Reading starts only once the socket is in the deque, because the pending read keeps its
  // address. A deque leaves its elements in place when more are added at the end; a vector would
  // move them.
  members_.back().socket.Read([this, member](std::string_view frame) { OnFrame(member, frame); });
  return member;
}

void Crowd::Connect(std::uint16_t port) {
  port_ = port;
  while (std::ssize(members_) < shape_.players) {
    const int member = Add();
    std::string world(kLengthBytes, '\0');
    // These four bytes are the world number itself, not the length of a body.
    boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(world.data()),
                                 static_cast<std::uint32_t>(WorldOf(member)));
    members_[member].socket.Send(world);
  }
  context_.run_for(500ms);  // The relay does not say when it has taken a call.
}

void Crowd::SignTokens() {
  if (!shape_.signer) return;
  const auto now = play_token::Clock::now();
  for (int member = 0; member < shape_.players; ++member) {
    // The order matters: BeginLogin finds a token by the member's index.
    tokens_.push_back(
        shape_.signer->Sign(std::to_string(Number(member)), Name(member), false, now));
  }
}

Crowd::Clock::time_point Crowd::LogIn(std::uint16_t port) {
  port_ = port;
  const auto end = Clock::now() + kLoginLimit;
  for (int i = 0; i < kLoginsAtOnce; ++i) BeginLogin();
  // This also ends when the time is up; the loop below then throws.
  RunUntil(end, [this] { return joined_ == shape_.players; });
  while (!areAllCounted_) {
    if (Clock::now() >= end) {
      throw std::runtime_error(fmt::format("the logins stalled, with {} players in", joined_));
    }
    Send(
        0,
        Record{{"id", kGeneral}, {"action", "Debug"}, {"data", Record{{"cmd", "StatisticsInfo"}}}});
    context_.run_for(kCountPoll);
  }
  // The time of the last player list, so the polling above does not lengthen the result.
  return lastJoined_;
}

void Crowd::BeginLogin() {
  // OnFrame calls this after every player list, also when all members have been added.
  if (std::ssize(members_) == shape_.players) return;
  const int member = Add();
  Send(member, Record{{"url", "ping"}});
  Record login{{"id", kLogin},
               {"username", Name(member)},
               {"worldId", std::to_string(10000 + WorldOf(member))}};
  if (!tokens_.empty()) login.Set("password", tokens_[member]);
  Send(member, login);
}

Crowd::Outcome Crowd::MoveSteadily(std::chrono::seconds duration) {
  const std::int64_t perSecond = std::int64_t{shape_.players} * shape_.movesPerSecond;
  const std::int64_t moves = duration.count() * perSecond;
  // For 200 players in one world, one move a second and 8 seconds: 1,600 moves, each to 199
  // others, make 318,400 deliveries.
  outcome_ = {.expected = static_cast<std::size_t>(moves * (shape_.perWorld - 1))};
  const auto start = Clock::now();
  for (std::int64_t move = 0; move < moves; ++move) {
    // Counted from the start rather than from the last move, so lateness does not add up. At 200
    // moves a second, move 3 is due after 15 ms, and if it is sent late, its delays include that.
    const auto due = start + Clock::duration(1s) * move / perSecond;
    context_.run_until(due);
    Move(static_cast<int>(move % shape_.players), due);
  }
  RunUntil(Clock::now() + kGrace, [this] { return outcome_.delays.size() >= outcome_.expected; });
  return std::exchange(outcome_, {});
}

double Crowd::MoveFlatOut(std::chrono::seconds duration) {
  isFlatOut_ = true;
  // One move each sets it going; from then on OnFrame sends a player's next move.
  for (int member = 0; member < shape_.players; ++member) Move(member, Clock::now());
  context_.run_for(duration);
  isFlatOut_ = false;
  return static_cast<double>(outcome_.delays.size()) / static_cast<double>(duration.count());
}

// Runs one handler at a time and tests `done` before each. It stops without an error at the end
// time, so callers must check what they waited for.
void Crowd::RunUntil(Clock::time_point end, const std::function<bool()>& done) {
  while (!done() && context_.run_one_until(end) > 0) continue;
}

/// Walks in a circle, so that the numbers compress no better than real ones.
Record Crowd::NextFrame(int member) {
  const double angle = member + 0.01 * members_[member].steps++;
  const double x = 19200 + 30 * std::cos(angle);
  const double z = 19200 + 30 * std::sin(angle);
  return {{"id", kEntityInfo},
          {"entityId", Number(member)},
          {"username", Name(member)},
          {"x", x},
          {"y", 5.0},
          {"z", z},
          {"bx", static_cast<int>(x)},
          {"by", 5},
          {"bz", static_cast<int>(z)},
          {"facing", angle},
          {"pitch", 0.0},
          {"headYaw", 0.0},
          {"headPitch", 0.0},
          {"tick", 1}};
}

void Crowd::Move(int member, Clock::time_point due) {
  List frames;
  for (int i = 0; i < shape_.framesPerMove; ++i) frames.push_back(NextFrame(member));
  // Understand reads both fields back from the first frame of the broadcast, so a move needs at
  // least one frame. The mover is the index in this crowd, not the player's number, as OnFrame
  // passes it to Move again.
  frames.front().Set("mover", member);
  frames.front().Set("due", due.time_since_epoch().count());
  Send(member, Record{{"id", kEntityInfoList},
                      {"action", "SyncPlayerPosition"},
                      {"playerEntityInfoList", std::move(frames)}});
}

void Crowd::Send(int member, const Value& body) {
  std::string frame(kLengthBytes, '\0');
  net::Envelope::Append(frame, members_[member].state, "402", {body, net::Compression()});
  // The length leaves out its own four bytes, which were reserved above: a frame of 104 bytes says
  // 100.
  boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(frame.data()),
                               static_cast<std::uint32_t>(frame.size() - kLengthBytes));
  members_[member].socket.Send(frame);
}

Crowd::News Crowd::Understand(std::string_view body) const {
  const Value msg = net::DecodeBody(body, {}).ValueOr({});
  const Value& packet = msg["id"] == kMultiple ? msg["packets"].At(0) : msg;
  if (packet["result"] == "ok") return {News::Kind::Admitted};
  if (packet["action"] == "SyncPlayerList") return {News::Kind::Listed};
  // A crowd alone leaves `allPlayers` at 0 and waits for its own players; one of four that share
  // 8,000 waits for all 8,000.
  if (packet["data"]["debug"]["totalClientCount"] == std::max(shape_.players, shape_.allPlayers))
    return {News::Kind::AllCounted};
  if (packet["action"] != "SyncPlayerPosition") return {};
  const Value& frame = packet["playerEntityInfoList"].At(0);
  return {.kind = News::Kind::Move,
          .mover = static_cast<int>(frame["mover"].AsInteger().value()),
          .due = Clock::time_point(Clock::duration(frame["due"].AsInteger().value()))};
}

void Crowd::OnFrame(int member, std::string_view frame) {
  const std::string_view body = (*net::Envelope::Open(frame.substr(kLengthBytes))).body;
  const auto [entry, isNew] = news_.try_emplace(std::hash<std::string_view>()(body));
  News& news = entry->second;
  if (isNew) news = Understand(body);

  if (news.kind == News::Kind::Admitted) {
    Send(member, NextFrame(member));
  } else if (news.kind == News::Kind::Listed) {
    ++joined_;
    lastJoined_ = Clock::now();
    BeginLogin();
  } else if (news.kind == News::Kind::AllCounted) {
    areAllCounted_ = true;
  } else if (news.kind == News::Kind::Move) {
    const auto now = Clock::now();
    outcome_.delays.push_back(std::chrono::duration<float, std::milli>(now - news.due).count());
    // In a world of 20, the 19th receipt completes the move.
    if (++news.receivers < shape_.perWorld - 1) return;
    if (isFlatOut_) Move(news.mover, now);
    // Erased last, since Move still needs the mover from the entry. Without this the map would
    // grow by an entry with every move.
    news_.erase(entry);
  }
}

}  // namespace tovimar::bench
