#include <gmock/gmock.h>

#include "engine/net/Transport.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/gorseparts/utilities/UtilityTable.h"
#include "script/gorseparts/utilities/ZZBase64.h"
#include "script/zemprotobuf/packets/PacketPb.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"
#include "script/zemprotobuf/protozems/cs_msgheader_pb.h"
#include "test_messages.pb.h"
#include "tests/support/RuntimeTest.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb_helper.h"

namespace tovimar::zemprotobuf {
namespace {

using gorseparts::utilities::UtilityTable::IsTableEqual;
using testing::HasSubstr;
namespace ZZBase64 = gorseparts::utilities::ZZBase64;

class PacketLayerTest : public test::RuntimeTest {
 protected:
  PacketLayerTest() {
    Load();
    tamberlyn::cs_hall_pb::Load();
    RegisterSchemaFile(TestBag::descriptor()->file());
  }

  /// Keeps what would go out, and says it went.
  void CatchSends() {
    helper_.SetMessageSender([this](const std::string& nid, const PacketPb& packet) {
      sent_.push_back({nid, packet.headerRaw, packet.bodyRaw, packet.WritePacket()});
      return true;
    });
  }

  struct Sent {
    std::string nid;
    Value header;
    Value body;
    Value wire;
  };

  Value Reply(std::string_view name, std::int64_t seq, std::int64_t errcode = 0) {
    return Record{{"msg_name", name}, {"seq_num", seq}, {"errcode", errcode}};
  }

  PacketPbHelper& helper_ = Use<PacketPbHelper>();
  std::vector<Sent> sent_;
  std::vector<std::string> calls_;
};

TEST_F(PacketLayerTest, RequestsAreNumberedAndRepliesFindThem) {
  EXPECT_FALSE(helper_.CheckMessageSender());
  EXPECT_FALSE(helper_.SendTo({.nid = "x"}, "ErrorCode", {}, [](auto&, auto&) {}));
  EXPECT_THAT(log_.Text(), HasSubstr("error: invalid message sender"));
  EXPECT_EQ(helper_.NextSequenceNumber(), 10001) << "a failed send still used its number";

  CatchSends();
  helper_.SetNid("127.0.0.19999");
  helper_.SetGatewaySession(18446744073709551615ULL);
  const auto record = [this](std::string name) {
    return [this, name](const Value&, const Value& body) {
      calls_.push_back(name + " " + body["token"].TextOr());
    };
  };
  helper_.Send("CSLoginHallRsp", Record{}, record("first"), record("first failed"));
  helper_.Send("CSLoginHallRsp", Record{}, {}, record("never"));
  helper_.Send("CSLoginHallRsp", Record{}, record("third"));
  ASSERT_EQ(sent_.size(), 3);
  EXPECT_EQ(sent_[0].header["seq_num"], 10001);
  EXPECT_EQ(sent_[1].header["seq_num"], 0);
  EXPECT_EQ(sent_[2].header["seq_num"], 10002);
  EXPECT_EQ(sent_[0].nid, "127.0.0.19999");
  EXPECT_EQ(sent_[0].header["gateway_session"], "18446744073709551615");

  helper_.RegisterFunc("CSLoginHallRsp", record("handler"));
  helper_.RegisterFunc("CSLoginHallRsp", record("second handler"));
  EXPECT_THAT(log_.Text(), HasSubstr("warning: CSLoginHallRsp is already registered."));

  helper_.Process(Reply("CSLoginHallRsp", 10001), Record{{"token", "a"}});
  helper_.Process(Reply("CSLoginHallRsp", 10001), Record{{"token", "b"}});
  helper_.Process(Reply("CSLoginHallRsp", 10002, 7), Record{{"token", "c"}});
  helper_.Process(Reply("CSLoginHallRsp", 0, 9), Record{{"token", "d"}});
  helper_.UnregisterFunc("CSLoginHallRsp");
  helper_.Process(Reply("CSLoginHallRsp", 0), Record{{"token", "e"}});
  EXPECT_EQ(calls_, (std::vector<std::string>{"first a", "second handler b", "second handler d"}));
  EXPECT_THAT(log_.Text(), HasSubstr("CSLoginHallRsp with seq 10001 has no callback"));
  EXPECT_THAT(log_.Text(), HasSubstr("uncatched protocol error (errcode: 7 )"));
  EXPECT_THAT(log_.Text(), HasSubstr("packet CSLoginHallRsp doesnot register callback"));
  EXPECT_EQ(helper_.PendingCount(), 1) << "the request that was sent without a sender";
}

TEST_F(PacketLayerTest, RecordsBecomeMessagesAndBack) {
  PacketPb packet;
  ASSERT_TRUE(
      packet.Init(Record{{"msg_name", "TestBag"}, {"seq_num", 0}},
                  Record{{"items", List{Record{{"id", 1}, {"name", "a"}}, Record{{"id", 2}}}},
                         {"counts", List{3, 1, 2}},
                         {"best", Record{{"id", 5}}},
                         {"missing", Record{{"x", 1}}},
                         {"owner", ""}}));
  const Value wire = packet.WritePacket();
  EXPECT_THAT(log_.Text(), HasSubstr("error: packet needs member: missing"));
  PacketPb read;
  ASSERT_TRUE(read.Unserialize(wire));
  EXPECT_EQ(read.headerRaw, Value(Record{{"msg_name", "TestBag"}, {"seq_num", 0}}));
  EXPECT_EQ(read.bodyRaw["items"],
            Value(List{Record{{"id", 1}, {"name", "a"}}, Record{{"id", 2}}}));
  EXPECT_EQ(read.bodyRaw["counts"], Value(List{3, 1, 2}));
  EXPECT_EQ(read.bodyRaw["best"], Value(Record{{"id", 5}}));

  PacketPb empty;
  ASSERT_TRUE(empty.Init(Record{{"msg_name", "TestBag"}}, Record{{"items", List{}}}));
  PacketPb back;
  ASSERT_TRUE(back.Unserialize(empty.WritePacket()));
  EXPECT_FALSE(back.bodyRaw.Fields().Contains("items"));
  EXPECT_FALSE(back.headerRaw.Fields().Contains("seq_num")) << "unset fields stay absent";

  // A session that is text but no number in range is 0, not a failure of the whole program.
  for (const char* session : {"18446744073709551616", "12abc", ""}) {
    PacketPb odd;
    ASSERT_TRUE(odd.Init(Record{{"msg_name", "ErrorCode"}, {"gateway_session", session}}, {}));
    PacketPb back;
    ASSERT_TRUE(back.Unserialize(odd.WritePacket())) << session;
    EXPECT_EQ(back.headerRaw["gateway_session"], 0) << session;
  }

  EXPECT_FALSE(PacketPb().Init(Record{{"seq_num", 1}}, {}));
  EXPECT_THAT(log_.Text(), HasSubstr("error: invalid packet args"));
  PacketPb nested;
  ASSERT_TRUE(nested.Init(Record{{"msg_name", "CSLoginHallRsp.UserInfo"}}, Record{}));
  EXPECT_TRUE(nested.WritePacket().IsNil());
  EXPECT_THAT(log_.Text(), HasSubstr("error: unregistered packet CSLoginHallRsp.UserInfo"));
  EXPECT_TRUE(helper_.GetProto("CSLoginHallRsp.UserInfo"));
  EXPECT_TRUE(helper_.GetProto("ErrorCode"));
  PacketPb errorCode;
  ASSERT_TRUE(errorCode.Init(Record{{"msg_name", "ErrorCode"}}, {}));
  EXPECT_EQ(errorCode.WritePacket()["b"], "");
}

TEST_F(PacketLayerTest, EqualCachedRequestsShareOneReply) {
  CatchSends();
  const auto note = [this](std::string name) {
    return [this, name](const Value&, const Value&) { calls_.push_back(name); };
  };
  const Value data = Record{{"openid", "o"}, {"pf", "p"}};
  helper_.CacheSend("CSLoginHallReq", data, note("one"), note("one failed"));
  helper_.CacheSend("CSLoginHallReq", Record{{"pf", "p"}, {"openid", "o"}}, note("two"),
                    note("two failed"));
  ASSERT_EQ(sent_.size(), 1);
  helper_.Process(Reply("CSLoginHallRsp", sent_[0].header["seq_num"].ToInteger().value(), 3), {});
  EXPECT_EQ(calls_, (std::vector<std::string>{"one failed", "two failed"}));
  helper_.CacheSend("CSLoginHallReq", data, note("three"));
  helper_.CacheSend("CSLoginHallReq", data, note("four"));
  ASSERT_EQ(sent_.size(), 2);
  helper_.Process(Reply("CSLoginHallRsp", sent_[1].header["seq_num"].ToInteger().value()), {});
  EXPECT_EQ(calls_.back(), "four");
  EXPECT_EQ(calls_[2], "three");
}

TEST(UtilitiesTest, EqualityAndBase64) {
  const struct {
    Value a;
    Value b;
    bool equal;
  } cases[] = {
      {Record{{"a", 1}, {"b", "x"}}, Record{{"b", "x"}, {"a", 1}}, true},
      {Record{{"a", 1}}, Record{{"a", 1}, {"b", 2}}, false},
      {Record{{"a", 1}}, Record{{"a", "1"}}, false},
      {Record{{"a", false}}, Record{{"a", false}}, true},
      {Record{{"a", Record{{"b", 1}}}}, Record{{"a", Record{{"b", 1}}}}, true},
      {Record{{"a", 1}}, Value(1), false},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(IsTableEqual(a, b), equal) << a.ToString();

  EXPECT_EQ(ZZBase64::encode(""), "");
  EXPECT_EQ(ZZBase64::decode(""), "");
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  EXPECT_EQ(ZZBase64::decode(ZZBase64::encode(bytes)), bytes);
  for (const char* bad : {"aGVsbG8=\n", "aGVsbG8", "aGV sbG8=", "aG=sbG8=", "a-_s"})
    EXPECT_FALSE(ZZBase64::decode(bad)) << bad;
}

TEST_F(PacketLayerTest, TheHallLoginGoesOverTheNetworkAndItsReplyComesBack) {
  // A hall on loopback, in this process: it answers each login under its number.
  net::Transport& transport = net::Transport::Current();
  const auto port = transport.Listen("127.0.0.1", "0");
  ASSERT_TRUE(port);
  std::vector<Value> requests;
  GetRuntime().RegisterFile("test/Hall", [&](const Message& message) {
    PacketPb request;
    ASSERT_TRUE(request.Unserialize(message.body));
    requests.push_back(request.bodyRaw);
    PacketPb reply;
    ASSERT_TRUE(reply.Init(
        Record{{"msg_name", "CSLoginHallRsp"}, {"seq_num", request.headerRaw["seq_num"]}},
        Record{{"status", 0}, {"user_info", Record{{"uid", 42}}}}));
    (void)transport.Send({.state = "gl", .peer = message.peer, .file = "201"}, reply.WritePacket());
  });
  transport.AddPublicFile("test/Hall", 902);

  gorse::GameNetworkClient client;
  const std::string nid = client.Connect("127.0.0.1", std::to_string(*port), {}, "test/Hall");
  helper_.SetNid(nid);
  std::vector<Value> answers;
  const auto answer = [&](const Value& header, const Value& body) {
    answers.push_back(Record{{"seq", header["seq_num"]}, {"uid", body["user_info"]["uid"]}});
  };
  tamberlyn::SendCSLoginHallReq("open", "key", "pf", answer);
  tamberlyn::SendCSLoginHallReq("open", "key", "pf", answer);
  for (int step = 0; step < 300 && answers.size() < 2; ++step) {
    (void)RunUntil([&] { return answers.size() == 2; }, 20ms);
    Advance(10ms);
  }
  // Each reply finds its own request, in whatever order the two arrive.
  EXPECT_THAT(answers, testing::UnorderedElementsAre(Value(Record{{"seq", 10000}, {"uid", 42}}),
                                                     Value(Record{{"seq", 10001}, {"uid", 42}})));
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0], Value(Record{{"openid", "open"},
                                      {"openkey", "key"},
                                      {"pf", "pf"},
                                      {"userip", tamberlyn::kPlaceholderUserIp}}));
  EXPECT_EQ(requests[0]["userip"], requests[1]["userip"]);
}

}  // namespace
}  // namespace tovimar::zemprotobuf
