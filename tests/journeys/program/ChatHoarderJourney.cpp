#include <charconv>
#include <thread>

#include <gmock/gmock.h>

#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Rfc6455.h"
#include "engine/net/WebSocket.h"
#include "tests/journeys/program/ChatService.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

constexpr int kChatters = 50;
constexpr std::size_t kBound = 256 * 1024;

/// The resident memory of a process that holds its data, from the system's account of it: the
/// pages of its program and libraries come and go with the machine's other work, and a busy
/// machine had taken half of them away before the measure began.
std::int64_t ResidentBytes(pid_t process) {
  const std::string status =
      fs::ReadFile(fmt::format("/proc/{}/status", process)).ValueOr(std::string());
  const auto at = status.find("RssAnon:");
  if (at == std::string::npos) return 0;
  std::int64_t kilobytes = 0;
  const char* first = status.data() + status.find_first_of("0123456789", at);
  std::from_chars(first, status.data() + status.size(), kilobytes);
  return kilobytes * 1024;
}

/// One who chats on the family channel and reads all that comes.
struct Chatter {
  std::unique_ptr<net::WebSocket> socket;
  int heard = 0;
  bool loggedIn = false;
  bool closed = false;
};

/// The real education service, with fifty chatting and one client that never reads.
class ChatHoarder : public RuntimeTest {
 protected:
  ChatHoarder()
      : service_({Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text(),
                  "--chat-queue-bytes", std::to_string(kBound)},
                 // Without the checker's quarantine, which holds freed memory back for a while,
                 // the program's memory follows what it keeps as a plain build's would.
                 {.variables = {{"TZ", NoonZone()},
                                {"ASAN_OPTIONS",
                                 "quarantine_size_mb=0:thread_local_quarantine_"
                                 "size_kb=0"}}}) {}

  std::string Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_.Number(), path);
  }

  /// An account that may chat, in the family that all of them share.
  ChatAccount AccountOf(int n) const {
    ChatAccount account = VisitorAccount(Url(""), fmt::format("v{}", n));
    MakeAccount(data_.Path(), account, 3, fmt::format("chatter {}", n), 1);
    return account;
  }

  /// Every chatter says one line, and all of them hear all of it. The rounds come a second apart,
  /// as often as the service lets each user speak once its first lines have passed.
  [[nodiscard]] bool Round(const std::string& line) {
    std::this_thread::sleep_until(lastRound_ + std::chrono::milliseconds(1100));
    lastRound_ = std::chrono::steady_clock::now();
    const int before = chatters_[0].heard;
    for (Chatter& chatter : chatters_) {
      chatter.socket->Send(
          json::Encode(ChatFrame("sendteammsg", {{"msgChannel", "team"}, {"msgContent", line}})));
    }
    return RunUntil(
        [&] {
          return std::ranges::all_of(chatters_, [&](const Chatter& chatter) {
            return chatter.heard == before + kChatters;
          });
        },
        120s);
  }

  TempFolder data_;
  ReservedPort port_;
  Process service_;
  std::vector<Chatter> chatters_{kChatters};
  std::chrono::steady_clock::time_point lastRound_;
};

TEST_F(ChatHoarder, AClientThatNeverReadsIsClosedWhileFiftyChatAndTheMemoryComesBack) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  for (int n = 0; n < kChatters; ++n) {
    const ChatAccount account = AccountOf(n);
    ASSERT_FALSE(account.token.empty());
    Chatter& chatter = chatters_[n];
    chatter.socket = net::WebSocket::Connect(
        Url("/acc"),
        {.onMessage =
             [&chatter](const std::string& text) {
               const Value frame = json::Decode(text).ValueOr(Value());
               if (frame["msgChannel"].TextOr() == "ping") chatter.loggedIn = true;
               if (frame["msgChannel"].TextOr() == "team") ++chatter.heard;
             },
         .onClose = [&chatter](const net::WebSocket::Closure&) { chatter.closed = true; }});
    chatter.socket->Send(ChatLogin(account));
  }
  ASSERT_TRUE(RunUntil([&] {
    return std::ranges::all_of(chatters_, [](const Chatter& chatter) { return chatter.loggedIn; });
  }));

  const std::string line(900, 'w');
  // Long enough for the service's memory to settle at what fifty chatting need.
  for (int round = 0; round < 10; ++round) ASSERT_TRUE(Round(line));
  const std::int64_t settled = ResidentBytes(service_.Id());

  // Logged in, then never another byte taken.
  RawSocket hoarder(port_.Number());
  net::rfc6455::HandshakeRequest handshake{.key = net::rfc6455::MakeKey()};
  handshake.endpoint = *net::rfc6455::SplitUrl(Url("/acc"));
  hoarder.Send(net::rfc6455::BuildHandshake(handshake));
  hoarder.Send(
      net::rfc6455::EncodeClientFrame(net::rfc6455::Opcode::Text, ChatLogin(AccountOf(kChatters))));

  int rounds = 0;
  while (service_.Errors().find("bytes unread") == std::string::npos && rounds < 400) {
    ASSERT_TRUE(Round(line));
    ++rounds;
  }
  ASSERT_THAT(service_.Errors(),
              testing::HasSubstr(fmt::format("left more than {} bytes unread", kBound)));
  EXPECT_TRUE(RunUntil([&] { return hoarder.IsClosedByPeer(); }));
  for (int round = 0; round < 5; ++round) ASSERT_TRUE(Round(line));
  EXPECT_TRUE(
      std::ranges::none_of(chatters_, [](const Chatter& chatter) { return chatter.closed; }));

  const std::int64_t after = ResidentBytes(service_.Id());
  RecordProperty("rounds_to_cut", rounds);
  RecordProperty("settled_rss", std::to_string(settled));
  RecordProperty("after_rss", std::to_string(after));
  std::printf("rounds to the cut %d, resident %lld before, %lld after\n", rounds,
              static_cast<long long>(settled), static_cast<long long>(after));
  EXPECT_LE(after, settled + settled / 10);
}

}  // namespace
}  // namespace tovimar::test
