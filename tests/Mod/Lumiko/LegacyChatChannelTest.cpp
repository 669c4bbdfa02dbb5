/*
 * Runs the chat channel against a websocket server that the test plays by hand. SetUp stores a
 * user, points the shared client at the peer and starts the channel; a test then accepts the
 * connection, exchanges raw frames and checks both the JSON on the wire and the message lists the
 * channel keeps. Frames travel while the runtime is being run, so checks that depend on them wait
 * for a condition first. The award, markup and helper tests accept no connection.
 */
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/LumikoChatChannel.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/data/Json.h"
#include "engine/net/Rfc6455.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "tests/support/lumiko/LumikoTest.h"
#include "tests/support/lumiko/ScriptedPeer.h"

namespace tovimar::lumiko {
namespace {

using net::rfc6455::EncodeFrame;
using net::rfc6455::Opcode;
using testing::ElementsAre;
using testing::HasSubstr;

// The id SetUp stores for the user. A message from this id counts as the user's own, and one
// addressed to it is private.
constexpr std::int64_t kOwnId = 5;

class LegacyChatChannelTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    ASSERT_TRUE(Use<Store>().SetUserinfo(
        "token", Record{{"id", kOwnId}, {"nickname", "Ayla"}, {"avatar_url", "a.png"}}));
    // The shared client of the education client, pointed at a server played by hand.
    WebSocketClient::Shared() = std::make_shared<WebSocketClient>();
    WebSocketClient::Shared()->Init(fmt::format("ws://127.0.0.1:{}/chat", peer_.Port()), "token");
    // Records the first argument of each refresh as text, so that a test can see how often the
    // channel asked for a redraw and with which flag.
    refreshes_ = Use<host::Filters>().AddFilter(
        "Mod.Lumiko.Common.TouchMiniButtons.MainSceneUIButtons.Refresh", [this](Args arguments) {
          scrollFlags_.push_back(arguments[0].TextOr());
          return Value();
        });
    // Comes last, so the channel starts with the user, the client and the refresh filter already
    // in place.
    Chat().StaticInit();
  }

  LumikoChatChannel& Chat() { return Use<LumikoChatChannel>(); }
  bool Until(const std::function<bool()>& done) { return RunUntil(done); }
  // The peer gets RunUntil as its way to wait: client and server share this thread, and the
  // handshake would stall if the runtime stood still meanwhile.
  bool Accept() {
    return peer_.Accept([this](const std::function<bool()>& done) { return RunUntil(done); });
  }
  // The peer records a frame as its opcode, a colon and the payload, and opcode 1 is text. So
  // "1:abc" yields "abc", while control frames such as a close are left out and can't upset the
  // counts the tests wait for.
  std::vector<std::string> TextFrames() {
    std::vector<std::string> texts;
    for (const std::string& frame : peer_.Frames()) {
      if (frame.starts_with("1:")) texts.push_back(frame.substr(2));
    }
    return texts;
  }
  static std::vector<std::string> Dialogs(const LumikoChatChannel::Messages& list) {
    std::vector<std::string> dialogs;
    for (const Value& record : list) dialogs.push_back(record["dialog"].TextOr());
    return dialogs;
  }

  test::ScriptedPeer peer_;
  Subscription refreshes_;
  std::vector<std::string> scrollFlags_;
};

TEST_F(LegacyChatChannelTest, JoinsTheCourseRoomAndLoadsTheHistory) {
  List items;
  // Sixty lines, "old 1" to "old 60", are more than the channel keeps, so the trimming shows.
  for (int i = 1; i <= 60; ++i) {
    items.push_back(Record{
        {"raw",
         Record{{"from_user_id", 9}, {"content", fmt::format("old {}", i)}, {"channel", 2}}}});
  }
  // The fault serves as a canned answer here: status 200 with the sixty lines as the history of
  // channel 2.
  lumiko_->AddFault({.on = {"GET", "/api/game/chat/channel-message/2"},
                     .status = 200,
                     .body = json::Encode(Record{{"code", 200}, {"data", items}})});
  // Must be set before the event, because the room name is made from the course id: 77 gives
  // "__world_77__".
  Use<SystemLumiko>().Coursewares = Record{{"id", 77}};
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);

  ASSERT_TRUE(Accept());
  ASSERT_TRUE(Until([&] { return !TextFrames().empty(); }));
  EXPECT_THAT(TextFrames(), ElementsAre(R"({"type":"join","rooms":["__world_77__"]})"));
  EXPECT_EQ(Chat().GetRoom(), "__world_77__");
  EXPECT_TRUE(Chat().IsInWorld());

  // The history is filed in reverse, and trimming spares the first line. "old 60" stays in front,
  // "old 59" to "old 51" are gone, and "old 50" to "old 1" follow: 60 - 9 = 51.
  ASSERT_TRUE(Until([&] { return Chat().GetMessages(2).size() == 51; }));
  const auto dialogs = Dialogs(Chat().GetMessages(2));
  EXPECT_EQ(dialogs.front(), "old 60");
  EXPECT_EQ(dialogs.at(1), "old 50");
  EXPECT_EQ(dialogs.back(), "old 1");
  // The history records carry no avatar, so the default one is filled in.
  EXPECT_EQ(Chat().GetMessages(2).front()["avatar"], Value(LumikoChatChannel::kDefaultAvatar));

  // A world without a course leaves the room.
  Use<SystemLumiko>().Coursewares = Value();
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  EXPECT_FALSE(Chat().GetRoom());
}

TEST_F(LegacyChatChannelTest, FilesMessagesBySenderAndSendsInTheOldDialect) {
  // A pending world id is enough for the login callback to open the connection; no world event is
  // dispatched in this test.
  Chat().worldId_pending = 12;
  Chat().OnLumikoLogin_Callback();
  ASSERT_TRUE(Accept());
  // Waiting for the first text frame as well lets ClearFrames remove it below; arriving later, it
  // would spoil the wait for exactly two frames.
  ASSERT_TRUE(Until([&] { return Chat().IsInWorld() && !TextFrames().empty(); }));

  const auto send = [&](const Record& message) {
    peer_.Send(EncodeFrame(Opcode::Text, json::Encode(message)));
  };
  send({{"action", 2}, {"channel", 3}, {"content", "near"}, {"from_user_id", 9}});
  // Action and channel arrive as text here and must work like numbers. Channel 0 is filed by
  // person, so this line is found under sender 9.
  send({{"action", "2"},
        {"channel", "0"},
        {"content", "psst"},
        {"from_user_id", 9},
        {"to_user_id", kOwnId}});
  send({{"action", 2}, {"channel", 4}, {"content", "guild, not kept"}, {"from_user_id", 9}});
  send({{"action", 1}, {"status", "ONLINE"}, {"user_id", 9}});
  send({{"action", 2}, {"channel", 2}, {"content", "mine"}, {"from_user_id", kOwnId}});
  // Expects as many refreshes as frames sent. The flag is true for the last one, the user's own
  // message, and false for the others, including the guild line that is not stored.
  ASSERT_TRUE(Until([&] { return scrollFlags_.size() == 5; }));
  EXPECT_THAT(scrollFlags_, ElementsAre("false", "false", "false", "false", "true"));
  EXPECT_THAT(Dialogs(Chat().GetMessages(3)), ElementsAre("near"));
  EXPECT_THAT(Dialogs(Chat().GetPrivateMessages(9)), ElementsAre("psst"));
  EXPECT_TRUE(Chat().GetMessages(4).empty());
  EXPECT_EQ(Chat().GetOnlineStatus(9), true);
  EXPECT_EQ(Chat().GetMessages(2).back()["speakerIsMe"], Value(1));

  peer_.ClearFrames();
  // The outgoing record joins the friend's id and name with the stored nickname. The level reads 1
  // although SetUp stores none. The line is also filed under friend 9, after the one received from
  // there.
  Chat().SendToFriend(Record{{"friend_id", 9}, {"name", "Bo"}, {"head", "b.png"}}, "hi Bo");
  Chat().SendWorldMsg("hello world");
  ASSERT_TRUE(Until([&] { return TextFrames().size() == 2; }));
  const Value toFriend = json::Decode(TextFrames().at(0)).ValueOr({});
  EXPECT_EQ(toFriend["to_user_id"], Value(9));
  EXPECT_EQ(toFriend["to_user_nickname"], Value("Bo"));
  EXPECT_EQ(toFriend["from_user_nickname"], Value("Ayla"));
  EXPECT_EQ(toFriend["from_user_level"], Value(1));
  EXPECT_EQ(toFriend["action"], Value(2));
  EXPECT_EQ(json::Decode(TextFrames().at(1)).ValueOr({})["channel"], Value(2));
  EXPECT_THAT(Dialogs(Chat().GetPrivateMessages(9)), ElementsAre("psst", "hi Bo"));

  // A close forgets the room; nothing reconnects it but the next open.
  peer_.Send(EncodeFrame(Opcode::Close, ""));
  ASSERT_TRUE(Until([&] { return !Chat().IsConnected(); }));
  EXPECT_FALSE(Chat().GetRoom());
  peer_.ClearFrames();
  // A leave frame still goes out for world 12, but its room list is empty because the close has
  // already cleared the room.
  Chat().LeaveWorld(12);
  ASSERT_TRUE(Until([&] { return !TextFrames().empty(); }));
  EXPECT_THAT(TextFrames(), ElementsAre(R"({"type":"leave","rooms":[]})"));
}

// Amounts of zero give no line: of the four amounts, the 30 experience points and the 3 coins
// remain, experience first.
TEST_F(LegacyChatChannelTest, AwardsBecomeLinesOfTheSystemChannel) {
  Use<host::Filters>().ApplyFilters(
      "lumikoAwardUser", {Record{{"props", List{Record{{"prop_name", "金币"}, {"prop_num", 3}},
                                                Record{{"prop_name", "钻石"}, {"prop_num", 0}}}},
                                 {"total_exp", 30},
                                 {"total_exp_name", "经验值四"},
                                 {"subject_exp", 0}}});
  const auto& lines = Chat().GetMessages(LumikoChatChannel::kSystem);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.at(0)["itemType"], Value(2));
  EXPECT_EQ(lines.at(0)["dataLen"], Value(269));
  EXPECT_EQ(lines.at(1)["itemName"], Value("金币"));
  EXPECT_EQ(lines.at(1)["heightPx"], Value(46));
}

// Names and words come from players, so both are escaped before they are put into markup; a raw
// tag would otherwise be read as part of the page.
TEST_F(LegacyChatChannelTest, MarkupEscapesNamesAndWords) {
  const std::string line =
      LumikoChatChannel::CreateVaskStrToChatWindow(Record{{"words", "<b>hi</b>"},
                                                          {"wv_from_name", "A&B"},
                                                          {"channelname", "附近"},
                                                          {"ChannelIndex", 3},
                                                          {"timestamp", "10:00"}});
  EXPECT_THAT(line, HasSubstr("&lt;b&gt;hi&lt;/b&gt;"));
  EXPECT_THAT(line, HasSubstr("A&amp;B"));
  EXPECT_THAT(line, HasSubstr("color:#ffffff"));
  EXPECT_THAT(line, testing::Not(HasSubstr("<b>")));
  // With neither a sender nor a channel name, the line has no bracketed part and the text follows
  // the colon directly.
  const std::string road = LumikoChatChannel::CreateVaskStrToTipRoad(
      Record{{"words", "notice"}, {"ChannelIndex", 1}, {"color", "ff0000"}});
  EXPECT_THAT(road, HasSubstr(":notice"));
  EXPECT_THAT(road, testing::Not(HasSubstr("[")));
}

TEST_F(LegacyChatChannelTest, SmallHelpers) {
  // The date is taken at run time because GetTimeStamp drops the date of today and keeps any
  // other. Text without a date passes unchanged, and a null value gives no result.
  const std::string today = FormatTime("%Y-%m-%d", ToLocalTime(UnixTime()));
  EXPECT_EQ(LumikoChatChannel::GetTimeStamp(Value(today + " 10:20:30")), "10:20:30");
  EXPECT_EQ(LumikoChatChannel::GetTimeStamp(Value("2000-01-01 10:20:30")), "2000-01-01 10:20:30");
  EXPECT_EQ(LumikoChatChannel::GetTimeStamp(Value("10:20")), "10:20");
  EXPECT_FALSE(LumikoChatChannel::GetTimeStamp(Value()));

  for (const char* name : {"ann", "bo", "cy"}) {
    EXPECT_TRUE(LumikoChatChannel::HasUserName("ann,bo,cy", name)) << name;
  }
  // Names are compared with whole entries of the list. "ann,bo" occurs in the text but is not an
  // entry, so a plain substring search would fail here.
  EXPECT_FALSE(LumikoChatChannel::HasUserName("ann,bo,cy", "ann,bo"));

  EXPECT_TRUE(Chat().BulletScreenIsOpened());
  Chat().SetBulletScreen(false);
  EXPECT_FALSE(Chat().BulletScreenIsOpened());
}

}  // namespace
}  // namespace tovimar::lumiko
