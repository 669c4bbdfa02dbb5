/*
 * Drives client connections over the loopback port into the same runtime, where each one opens an
 * Echo in the state it names. The fixture is itself the handler of the client side, so answers,
 * unreadable messages and the reasons for closing all land in events_ in the order they come.
 * open_ counts the Echo objects that are connected. Tests wait with RunUntil or AwaitEvents, or
 * move the clock with Advance where the time of an attempt matters.
 */
#include <atomic>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "engine/core/Log.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::ruz {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// Answers each general packet with the name of its state.
class Echo : public HandlingConnection {
 public:
  // The counter belongs to the fixture and to all Echo objects together; it is atomic because they
  // live in several states.
  explicit Echo(std::shared_ptr<std::atomic<int>> open) : open_(std::move(open)) {}

  void HandleConnection() override { ++*open_; }
  void HandleDisconnection(std::string_view) override { --*open_; }
  void HandleGeneral(PacketGeneral& packet) override {
    if (packet.action == "leave") return CloseConnection();
    // No packet class is known for id 105, so the other side gets a message that it cannot turn
    // into a packet.
    if (packet.action == "plain") return Send(Record{{"id", 105}});
    AddPacketToSendQueue(PacketGeneral(State::Current().Name()));
  }

 private:
  std::shared_ptr<std::atomic<int>> open_;
};

class ConnectionTest : public test::RuntimeTest, public NetHandler {
 protected:
  ConnectionTest() {
    // Members are initialised before this body runs, so the factory captures a counter that
    // already exists, and every Echo it makes shares it.
    ConnectionBase::RegisterFile("Echo", [open = open_] { return std::make_shared<Echo>(open); });
    AddPublicFile("Echo");
    AddPublicFile(files::kConnection, files::kConnectionId);
  }

  std::shared_ptr<Connection> Call(const std::string& port, const std::string& state = "gl") {
    return Connection::Create(
        {.ip = "127.0.0.1", .port = port, .threadName = state, .defaultNeuronFile = "1001"}, *this);
  }
  bool AwaitEvents(std::size_t count) {
    return RunUntil([&] { return events_.size() >= count; });
  }

  void HandleGeneral(PacketGeneral& packet) override { events_.push_back(*packet.action); }
  void HandleDisconnection(std::string_view reason) override { events_.emplace_back(reason); }
  void OnAfterProcessPacket(const host::Packet* packet, const Value&) override {
    // Records only the messages that gave no packet; the others are noted by the handler they
    // reach.
    if (!packet) events_.push_back("no packet");
  }

  std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>>();
  std::vector<std::string> events_;
  const std::string port_ = std::to_string(*net::Transport::Current().Listen("127.0.0.1", "0"));
};

TEST_F(ConnectionTest, ThePingOpensAConnectionInTheNamedStateAndAnswersComeBack) {
  GetRuntime().StartState("Worker");
  const auto connection = Call(port_, "Worker");
  EXPECT_EQ(connection->GetRemoteAddress("F").ToString(), "(Worker)ruz_1:F");
  {
    std::vector<std::string> warnings;
    // Declared after the list it writes to, so the subscription ends first when the block closes.
    // The warning that "plain" causes later is therefore not counted here.
    const Subscription watching = log::AddSink([&](const log::Line& line) {
      if (line.level >= log::Level::Warn) warnings.emplace_back(line.text);
    });
    ASSERT_TRUE(connection->Connect(30s));
    EXPECT_THAT(warnings, IsEmpty()) << "a connection that opens warns nobody";
  }
  EXPECT_EQ(connection->GetIPAddress(), "127.0.0.1");
  for (const char* action : {"who", "plain"})
    connection->AddPacketToSendQueue(PacketGeneral(action));
  // A known peer reaches its connection whatever file it names.
  connection->Send(PacketGeneral("leave").WritePacket(), files::kConnection);

  ASSERT_TRUE(AwaitEvents(3));
  // One event for each message: "who" is answered with the state's name, "plain" with an unknown
  // id, and "leave" makes the other side hang up.
  EXPECT_THAT(events_, ElementsAre("Worker", "no packet", "链接断开"));
  EXPECT_THAT(log_.Text(), HasSubstr("invalid msg"));
  EXPECT_EQ(ConnectionBase::GetConnectionByNid("ruz_1"), nullptr);

  // Sending or closing once more on a closed connection must not report the loss a second time.
  connection->SendData(1);
  connection->CloseConnection("again");
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(ConnectionTest, EveryStateThatKnowsAPeerHearsOfItsLoss) {
  const auto connection = Call(port_);
  ASSERT_TRUE(connection->Connect(30s));
  for (const char* state : {"Worker1", "Worker2"}) {
    GetRuntime().StartState(state);
    // Changing the state name sends the next packet to another state, where it opens one more
    // Echo. That first packet only opens: no worker's name shows up among the events below.
    connection->SetThreadName(state);
    connection->AddPacketToSendQueue(PacketGeneral("swallowed"));
  }
  connection->SetThreadName("gl");
  connection->AddPacketToSendQueue(PacketGeneral("who"));
  ASSERT_TRUE(AwaitEvents(1));
  Settle();
  // One Echo in the main state and one in each of the two workers. All must be open before
  // closing, or the fall to zero would prove nothing.
  ASSERT_EQ(*open_, 3);

  connection->CloseConnection("done");
  EXPECT_TRUE(RunUntil([&] { return *open_ == 0; }));
  EXPECT_THAT(events_, ElementsAre("main", "done"));
}

TEST_F(ConnectionTest, AnAsynchronousConnectGivesUpAfterEightAttempts) {
  const test::ReservedPort refusing;
  const auto connection = Call(refusing.Text());
  // Without a time to wait, Connect reports that the connection is not open yet, which does not
  // close it.
  EXPECT_FALSE(connection->Connect());
  EXPECT_FALSE(connection->IsConnectionClosed());

  connection->Connect([&](bool success) { events_.push_back(success ? "open" : "failed"); });
  // An attempt is already running, so this second callback must never be called.
  connection->Connect([](bool) { ADD_FAILURE(); });
  // The attempts run out at exactly 4910 ms: nothing is reported one millisecond earlier. The
  // callback then hears of the failure before the handler does.
  Advance(4909ms);
  EXPECT_TRUE(events_.empty());
  Advance(1ms);
  EXPECT_THAT(events_, ElementsAre("failed", "ConnectionNotEstablished"));
}

TEST_F(ConnectionTest, ARefusedSendClosesAndEndsTheAttempts) {
  const auto connection = Call(port_);
  connection->Connect([](bool) { ADD_FAILURE(); });
  // Data sent before the connection is open cannot leave. That closes the connection and drops the
  // callback; ten seconds is longer than the attempts would have lasted, so a late call would
  // show.
  connection->SendData(1);
  Advance(10s);
  EXPECT_THAT(events_, ElementsAre("发包失败"));
  EXPECT_THAT(log_.Text(), HasSubstr("unable to send to ruz_1."));
}

TEST_F(ConnectionTest, TheDebugChannelShowsNoPasswordAndADeadHandlerIsNotCalled) {
  Use<RUZ>().NetDebug.Enable();
  const auto connection = Call(port_);
  // The handler dies at the end of this statement, so the connection is left with one that no
  // longer exists and has to notice this when an answer arrives.
  connection->SetNetHandler(*std::make_unique<NetHandler>());
  connection->SetSynchronousSend(true);
  connection->AddPacketToSendQueue(PacketGeneral("opens"));
  connection->AddPacketToSendQueue(PacketPlayerLogin({.username = "ann", .password = "hunter2"}));
  // Here the password sits in a record within a plain list, so hiding it must not depend on the
  // login packet's class.
  connection->SendData(List{Record{{"password", "hunter2"}}});
  ASSERT_TRUE(RunUntil([&] { return text::Contains(log_.Text(), "net handler no exist"); }));
  // The user name has to be in the log: it proves that the login was printed, and that only the
  // password was withheld.
  EXPECT_THAT(log_.Text(),
              AllOf(HasSubstr("---------------------send packet: 100--------------------"),
                    HasSubstr("recv packet: 100"), HasSubstr("ann"), Not(HasSubstr("hunter2"))));
}

}  // namespace
}  // namespace tovimar::ruz
