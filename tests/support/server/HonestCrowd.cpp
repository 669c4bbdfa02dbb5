#include "tests/support/server/HonestCrowd.h"

#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/net/Wire.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tovimar::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMovePeriod = 500ms;
constexpr auto kPatience = 20s;
constexpr int kMove = 103, kLogin = 100, kEntityInfo = 102, kMultiple = 109;

int Dial(std::uint16_t port) {
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {}, .sin_zero = {}};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(descriptor);
    throw std::runtime_error("the crowd cannot connect");
  }
  const int on = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fcntl(descriptor, F_SETFL, O_NONBLOCK);
  return descriptor;
}

struct Member {
  int descriptor = -1;
  std::string unread;
  bool isIn = false;
  bool isCut = false;
  int moves = 0;
};

class Players {
 public:
  Players(std::uint16_t port, std::string state, int count) : state_(std::move(state)) {
    members_.resize(count);
    for (Member& member : members_) member.descriptor = Dial(port);
  }
  ~Players() {
    for (const Member& member : members_) close(member.descriptor);
  }

  void Send(Member& member, const Value& body) {
    std::string frame(4, '\0');
    net::Envelope::Append(frame, state_, "402", {body, {.enabled = false}});
    const std::size_t length = frame.size() - 4;
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>(length >> (24 - 8 * i));
    std::string_view rest = frame;
    while (!rest.empty() && !member.isCut) {
      const ssize_t sent = send(member.descriptor, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        rest.remove_prefix(static_cast<std::size_t>(sent));
      } else if (errno != EAGAIN) {
        member.isCut = true;
      } else {
        pollfd writable{.fd = member.descriptor, .events = POLLOUT, .revents = 0};
        poll(&writable, 1, 100);
      }
    }
  }

  void LogIn() {
    for (std::size_t i = 0; i < members_.size(); ++i) {
      Send(members_[i], Record{{"url", "ping"}});
      Send(members_[i],
           Record{{"id", kLogin}, {"username", fmt::format("honest{}", i)}, {"worldId", "honest"}});
    }
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && !std::ranges::all_of(members_, &Member::isIn)) Read(10ms);
    if (!std::ranges::all_of(members_, &Member::isIn)) throw std::runtime_error("not all got in");
  }

  void Move(int mover) {
    Member& member = members_[mover];
    const int seq = member.moves++;
    sent_[{mover, seq}] = {Clock::now(), 0};
    const Record frame{{"bx", 1}, {"by", 5}, {"bz", 1}, {"crowdMover", mover}, {"crowdSeq", seq}};
    Send(member, Record{{"id", kMove},
                        {"action", "SyncPlayerPosition"},
                        {"playerEntityInfoList", List{frame}}});
  }

  /// Reads what has come, waiting at most `wait` for the first of it.
  void Read(Clock::duration wait) {
    std::vector<pollfd> watched;
    for (const Member& member : members_) {
      watched.push_back(
          {.fd = member.isCut ? -1 : member.descriptor, .events = POLLIN, .revents = 0});
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (poll(watched.data(), watched.size(), static_cast<int>(milliseconds)) <= 0) return;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (watched[i].revents != 0) Receive(members_[i]);
    }
  }

  HonestCrowd::Report Finish() {
    HonestCrowd::Report report = report_;
    for (const Member& member : members_) report.cut += member.isCut ? 1 : 0;
    const auto others = static_cast<int>(members_.size()) - 1;
    for (const auto& [key, move] : sent_) report.lost += move.second < others ? 1 : 0;
    report.moves = sent_.size();
    return report;
  }

  bool HasAllArrived() const {
    const auto others = static_cast<int>(members_.size()) - 1;
    return std::ranges::all_of(sent_,
                               [&](const auto& move) { return move.second.second >= others; });
  }

 private:
  void Receive(Member& member) {
    char buffer[1 << 16];
    while (true) {
      const ssize_t size = recv(member.descriptor, buffer, sizeof buffer, 0);
      if (size == 0 || (size < 0 && errno != EAGAIN)) member.isCut = true;
      if (size <= 0) break;
      member.unread.append(buffer, static_cast<std::size_t>(size));
    }
    std::string_view bytes = member.unread;
    while (bytes.size() >= 4) {
      std::size_t length = 0;
      for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[i]);
      if (bytes.size() < 4 + length) break;
      if (length > 0) Understand(member, bytes.substr(4, length));
      bytes.remove_prefix(4 + length);
    }
    member.unread.erase(0, member.unread.size() - bytes.size());
  }

  void Understand(Member& member, std::string_view frame) {
    const auto envelope = net::Envelope::Open(frame);
    const auto body = envelope ? net::DecodeBody(envelope->body, {}) : Result<Value>(Fail("none"));
    if (!body) return;
    const auto packets = (*body)["id"] == kMultiple ? (*body)["packets"].Items() : List{*body};
    for (const Value& packet : packets) {
      if (packet["id"] == kLogin && packet["result"] == Value("ok")) {
        Send(member, Record{{"id", kEntityInfo}, {"bx", 1}, {"by", 5}, {"bz", 1}});
        member.isIn = true;
      }
      if (packet["id"] != kMove) continue;
      for (const Value& entry : packet["playerEntityInfoList"].Items()) {
        const auto mover = entry["crowdMover"].AsInteger();
        const auto seq = entry["crowdSeq"].AsInteger();
        const auto found = mover && seq ? sent_.find({*mover, *seq}) : sent_.end();
        if (found == sent_.end()) continue;
        ++found->second.second;
        ++report_.deliveries;
        const std::chrono::duration<double, std::milli> delay = Clock::now() - found->second.first;
        report_.worstMilliseconds = std::max(report_.worstMilliseconds, delay.count());
      }
    }
  }

  const std::string state_;
  std::vector<Member> members_;
  /// When each move left, and how many have received it.
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<Clock::time_point, int>> sent_;
  HonestCrowd::Report report_;
};

}  // namespace

HonestCrowd::HonestCrowd(std::uint16_t port, std::string state, int players)
    : thread_([this, port, state = std::move(state), players] { Play(port, state, players); }) {
  const auto deadline = Clock::now() + kPatience;
  while (!isIn_ && !stop_ && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(isIn_) << "the honest players did not get in";
}

HonestCrowd::~HonestCrowd() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool HonestCrowd::AwaitMoves(std::size_t count) const {
  const auto deadline = Clock::now() + kPatience;
  while (moves_ <= count && !stop_ && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  return moves_ > count;
}

HonestCrowd::Report HonestCrowd::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return report_;
}

void HonestCrowd::Play(std::uint16_t port, const std::string& state, int players) try {
  Players crowd(port, state, players);
  crowd.LogIn();
  // Their first entity infos and the player lists settle before anything is timed.
  const auto settled = Clock::now() + 300ms;
  while (Clock::now() < settled) crowd.Read(10ms);
  isIn_ = true;

  const auto step = kMovePeriod / players;
  auto due = Clock::now();
  int next = 0;
  while (!stop_) {
    while (Clock::now() >= due) {
      crowd.Move(next);
      ++moves_;
      next = (next + 1) % players;
      due += step;
    }
    crowd.Read(std::max<Clock::duration>(due - Clock::now(), 0ms));
  }
  // A loaded machine may hold the last ones back for a while; none is to be lost.
  const auto grace = Clock::now() + kPatience;
  while (Clock::now() < grace && !crowd.HasAllArrived()) crowd.Read(10ms);
  report_ = crowd.Finish();
} catch (const std::exception& error) {
  ADD_FAILURE() << error.what();
  stop_ = true;
}

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

}  // namespace tovimar::test
