/*
 * Checks the WebSocket wire format without a socket: URLs and handshakes as text, frames as byte
 * strings fed to a Reader. Bytes go in through Feed and come out through TakeHandshake and Next,
 * where a failed result from Next means a broken stream and an empty one means that no message is
 * complete yet. Drain turns that sequence into strings that a test can compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/Rfc6455.h"

namespace tovimar::net::rfc6455 {
namespace {

using testing::ElementsAre;

// A message becomes its opcode number and payload, as in 1:one for text. An error replaces what
// was collected before it, so it cannot go unnoticed.
std::vector<std::string> Drain(Reader& reader) {
  std::vector<std::string> messages;
  while (true) {
    auto next = reader.Next();
    if (!next) return {"error: " + next.Message()};
    if (!*next) return messages;
    messages.push_back(fmt::format("{}:{}", static_cast<int>((*next)->opcode), (*next)->payload));
  }
}

TEST(Rfc6455, AcceptValueIsTheStandardsExample) {
  EXPECT_EQ(AcceptValue("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(Rfc6455, SplitsAddressesAndBuildsTheRequest) {
  const auto endpoint = SplitUrl("ws://chat.example:8089/acc?x=1");
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->host, "chat.example");
  EXPECT_EQ(endpoint->port, 8089);
  EXPECT_EQ(endpoint->target, "/acc?x=1");
  EXPECT_FALSE(SplitUrl("ftp://chat.example/acc"));
  EXPECT_EQ(SplitUrl("ws://h")->target, "/");

  const std::string request = BuildHandshake({.endpoint = *endpoint, .key = "k=="});
  EXPECT_TRUE(request.starts_with("GET /acc?x=1 HTTP/1.1\r\nHost: chat.example:8089\r\n"));
  EXPECT_THAT(request, testing::HasSubstr("Sec-WebSocket-Key: k==\r\n"));
  EXPECT_THAT(request, testing::Not(testing::HasSubstr("Authorization")));
  EXPECT_TRUE(request.ends_with("\r\n\r\n"));
}

TEST(Rfc6455, ParsesTheAnswerHeadWithLowerCaseNames) {
  const auto answer = ParseHandshakeAnswer(
      "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: abc=\r\nUpgrade: websocket");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 101);
  EXPECT_EQ(HeaderValue(answer->headers, "sec-websocket-accept"), "abc=");
  EXPECT_FALSE(ParseHandshakeAnswer("SSH-2.0 hello"));
}

TEST(Rfc6455, ReadsTheHandshakeThenEveryFrameHoweverTheBytesAreCut) {
  // The ping lies between the two halves of a text message. It has to come out first, as 9:p, and
  // must not disturb the joined 1:two.
  const std::string bytes = "HTTP/1.1 101 OK\r\nA: b\r\n\r\n" + EncodeFrame(Opcode::Text, "one") +
                            EncodeFrame(Opcode::Text, "tw", false) +
                            EncodeFrame(Opcode::Ping, "p") +
                            EncodeFrame(Opcode::Continuation, "o") +
                            EncodeClientFrame(Opcode::Binary, std::string(300, 'x'));
  // A cut of 1 splits every header and length field; the last cut hands over everything in one
  // piece.
  for (const std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{7}, bytes.size()}) {
    Reader reader(true);
    std::optional<std::string> head;
    std::vector<std::string> messages;
    for (std::size_t at = 0; at < bytes.size(); at += cut) {
      ASSERT_TRUE(reader.Feed(std::string_view(bytes).substr(at, cut)));
      if (!head) head = reader.TakeHandshake();
      for (auto& message : Drain(reader)) messages.push_back(message);
    }
    EXPECT_EQ(head, "HTTP/1.1 101 OK\r\nA: b") << cut;
    EXPECT_THAT(messages, ElementsAre("1:one", "9:p", "1:two", "2:" + std::string(300, 'x')))
        << cut;
    EXPECT_EQ(reader.Held(), 0u);
  }
}

// A frame's length takes 7 bits up to 125, 16 bits up to 65535 and 64 bits above, so these sizes
// lie on both sides of each change.
TEST(Rfc6455, EncodesEachLengthForm) {
  for (const std::size_t size : {0u, 125u, 126u, 65535u, 65536u}) {
    Reader reader;
    ASSERT_TRUE(reader.Feed(EncodeClientFrame(Opcode::Binary, std::string(size, 'a'))));
    auto next = reader.Next();
    ASSERT_TRUE(next && *next) << size;
    EXPECT_EQ((*next)->payload.size(), size);
  }
}

TEST(Rfc6455, RefusesBrokenStreamsAndKeepsRefusing) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  // The explicit length 2 keeps the zero byte, which would otherwise end the literal. 0xC1 is a
  // final text frame with a reserved bit set; 0x83 is a final frame of opcode 3.
  const std::vector<Case> cases = {
      {"reserved bits", std::string("\xC1\x00", 2)},
      {"unknown opcode", std::string("\x83\x00", 2)},
      {"long control frame", EncodeFrame(Opcode::Ping, std::string(126, 'p'))},
      {"fragmented control frame", EncodeFrame(Opcode::Ping, "p", false)},
      {"continuation first", EncodeFrame(Opcode::Continuation, "c")},
      {"new message inside a fragmented one",
       EncodeFrame(Opcode::Text, "a", false) + EncodeFrame(Opcode::Text, "b")},
  };
  for (const Case& broken : cases) {
    Reader reader;
    ASSERT_TRUE(reader.Feed(broken.bytes));
    EXPECT_FALSE(reader.Next()) << broken.name;
    // Even a well-formed frame is refused after the first error.
    EXPECT_FALSE(reader.Feed(EncodeFrame(Opcode::Text, "later"))) << broken.name;
  }
}

TEST(Rfc6455, HoldsNoMoreThanItsLimits) {
  const Reader::Limits limits{.handshakeBytes = 64, .messageBytes = 100};
  const auto refuses = [&](const std::vector<std::string>& chunks) {
    Reader reader(false, limits);
    for (const std::string& chunk : chunks) {
      if (!reader.Feed(chunk) || !reader.Next()) return true;
    }
    return false;
  };
  // The limit of 100 includes 100 itself and applies to the joined message: 60 + 60 is refused
  // although each fragment fits.
  EXPECT_FALSE(refuses({EncodeFrame(Opcode::Text, std::string(100, 'a'))}));
  EXPECT_TRUE(refuses({EncodeFrame(Opcode::Text, std::string(101, 'a'))}));
  EXPECT_TRUE(refuses({EncodeFrame(Opcode::Text, std::string(60, 'a'), false),
                       EncodeFrame(Opcode::Continuation, std::string(60, 'a'))}));

  Reader head(true, limits);
  // These 120 bytes contain no end of head and exceed its 64. Feed still takes them; the refusal
  // shows in Next.
  ASSERT_TRUE(head.Feed(std::string(120, 'h')));
  EXPECT_FALSE(head.TakeHandshake());
  EXPECT_FALSE(head.Next());
}

}  // namespace
}  // namespace tovimar::net::rfc6455
