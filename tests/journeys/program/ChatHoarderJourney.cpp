#include <charconv>
#include <ctime>

#include <gmock/gmock.h>

#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Rfc6455.h"
#include "engine/net/WebSocket.h"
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

/// A time zone in which the service's clock stands at noon, so that its chat is open.
std::string NoonZone() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int ahead = (12 - utc.tm_hour + 24) % 24;
  // A POSIX zone counts west of Greenwich: "NOON-3" is three hours ahead.
  return fmt::format("NOON{}{}", ahead > 12 ? "+" : "-", ahead > 12 ? 24 - ahead : ahead);
}

struct Account {
  std::string id;
  std::string token;
};

Value Frame(std::string_view cmd, Record data) {
  return Record{{"cmd", std::string(cmd)}, {"data", std::move(data)}};
}

std::string LoginFrame(const Account& account) {
  return json::Encode(
      Frame("login", {{"serviceToken", account.token}, {"userId", account.id}, {"appId", 101}}));
}

/// One who chats on the world channel and reads all that comes.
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

  Account Visitor(int n) const {
    net::HttpRequest request{.method = "POST",
                             .url = Url("/api/game/users/visitor-login"),
                             .headers = {{"Content-Type", "application/json"}},
                             .body = json::Encode(Record{{"visitor_id", fmt::format("v{}", n)},
                                                         {"app_market", "test"}})};
    const Value answer = json::Decode(net::FetchAndWait(request).body).ValueOr(Value());
    return {answer["data"]["id"].ToString(), answer["data"]["token"].TextOr()};
  }

  /// Every chatter says one line, and all of them hear all of it.
  [[nodiscard]] bool Round(const std::string& line) {
    const int before = chatters_[0].heard;
    for (Chatter& chatter : chatters_) {
      chatter.socket->Send(
          json::Encode(Frame("sendglobalmsg", {{"msgChannel", "world"}, {"msgContent", line}})));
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
};

TEST_F(ChatHoarder, AClientThatNeverReadsIsClosedWhileFiftyChatAndTheMemoryComesBack) {
  ASSERT_TRUE(service_.WaitForText("lumiko-local serves"));
  for (int n = 0; n < kChatters; ++n) {
    const Account account = Visitor(n);
    ASSERT_FALSE(account.token.empty());
    Chatter& chatter = chatters_[n];
    chatter.socket = net::WebSocket::Connect(
        Url("/acc"),
        {.onMessage =
             [&chatter](const std::string& text) {
               const Value frame = json::Decode(text).ValueOr(Value());
               if (frame["msgChannel"].TextOr() == "ping") chatter.loggedIn = true;
               if (frame["msgChannel"].TextOr() == "world") ++chatter.heard;
             },
         .onClose = [&chatter](const net::WebSocket::Closure&) { chatter.closed = true; }});
    chatter.socket->Send(LoginFrame(account));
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
      net::rfc6455::EncodeClientFrame(net::rfc6455::Opcode::Text, LoginFrame(Visitor(kChatters))));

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
