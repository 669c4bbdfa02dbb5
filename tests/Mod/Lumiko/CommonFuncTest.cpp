/*
 * Exact expected values check the query encoder, the connect-line builders, the tag game, the
 * wallet, the clock choice and the store-approval switches. Tests that depend on settings write
 * them to environment_ first and then call Restart(). The tag-game tests build a TestRoom, whose
 * room points into its own records and whose callbacks append to lists, so a test reads back what
 * the game stored, published or ran. Wallet and approval tests share state through Use<>, which
 * the code under test reads and changes.
 */
#include <deque>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CommonFuncTest : public test::RuntimeTest {};

TEST_F(CommonFuncTest, EncodesQueriesByteByByte) {
  // A lone line feed is sent as CR LF, hence %0D%0A for one character.
  EXPECT_EQ(CommonFunc::EncodeQuery(Record{{"a b", "x\ny"}}), "a%20b=x%0D%0Ay");
  EXPECT_EQ(CommonFunc::EncodeQuery(Record{{"k", "\xE4-_.~Az9"}}), "k=%E4-_.~Az9");
  // A list repeats its key once for each item, and false is written out rather than left out. The
  // character 二 becomes its three UTF-8 bytes.
  EXPECT_EQ(CommonFunc::EncodeQuery(Record{{"n", 9}, {"b", false}, {"l", List{1, "二"}}}),
            "n=9&b=false&l=1&l=%E4%BA%8C");
  // A value that is not a record has no keys to encode and gives an empty query.
  EXPECT_EQ(CommonFunc::EncodeQuery(Value("a=1")), "");
}

TEST_F(CommonFuncTest, BuildsConnectLinesAndRefusesValuesThatWouldAddOptions) {
  environment_.settings["lumiko_room_server"] = "10.0.0.5:9100";
  environment_.settings["lumikoenv"] = "DEV";
  Restart();
  EXPECT_EQ(CommonFunc::AutoRoomCommand("42", "room7", false),
            "/connectLumiko -no=1 -isSyncCmd -worldType=AutoRoom  -areaSize=30000 "
            "-serverIp=10.0.0.5 -serverPort=9100 42 room7");
  // True as the last argument adds -isSyncBlock. An empty room key is accepted and leaves the line
  // ending in a blank.
  EXPECT_EQ(CommonFunc::AutoRoomCommand("42", "", true),
            "/connectLumiko -no=1 -isSyncBlock -isSyncCmd -worldType=AutoRoom  -areaSize=30000 "
            "-serverIp=10.0.0.5 -serverPort=9100 42 ");
  EXPECT_EQ(CommonFunc::LivingWorldCommand("7"),
            "/connectLumiko -no=1 -isSyncBlock -isSyncCmd 52010 7");
  EXPECT_EQ(CommonFunc::StandToEndCommand(), "/connectLumiko 25161");
  // A user-made world's address stays one word; its blanks cannot start options.
  EXPECT_EQ(CommonFunc::RemoteWorldCommand("3", "http://h/a b -ip=1\t.zip", ""),
            "/connectLumiko -no=1 -isSyncCmd -worldType=AutoRoom -hideMainUI=1 "
            "-worldFile=http://h/a%20b%20-ip=1%09.zip  -areaSize=30000 -serverIp=10.0.0.5 "
            "-serverPort=9100 3 ");
  // A blank, a leading hyphen, a line feed and the DEL character are each refused with nullopt,
  // where the world address above is escaped instead. An empty key passes, so only these contents
  // cause the refusal.
  for (const std::string_view bad : {"a b", "-ip=1", "x\ny", "\x7f"}) {
    EXPECT_EQ(CommonFunc::AutoRoomCommand("1", bad, false), std::nullopt) << bad;
    EXPECT_EQ(CommonFunc::AutoRoomCommand(bad, "k", true), std::nullopt) << bad;
    EXPECT_EQ(CommonFunc::LivingWorldCommand(bad), std::nullopt) << bad;
    EXPECT_EQ(CommonFunc::RemoteWorldCommand("1", "http://h/w.zip", bad), std::nullopt) << bad;
  }
}

TEST_F(CommonFuncTest, ReleaseStandToEndNamesItsServer) {
  // The setting carries no port, so 9900 is filled in, and the server options come before the
  // world number.
  environment_.settings["lumiko_stand_to_end_server"] = "192.0.2.8";
  Restart();
  EXPECT_EQ(CommonFunc::StandToEndCommand(),
            "/connectLumiko -serverIp=192.0.2.8 -serverPort=9900 25161");
}

/// A room of records, as the tag game sees one.
struct TestRoom {
  // The room keeps pointers into infos, and its callbacks capture this, so a TestRoom must stay
  // where it was built: a copy would still point at the first one. The player's own record is
  // infos[0] at the origin, and others[i - 1] belongs to infos[i].
  explicit TestRoom(Record own, std::vector<std::pair<Record, math::Vec3>> others) {
    infos.push_back(Record{{"userinfo", std::move(own)}});
    for (auto& [info, at] : others) infos.push_back(Record{{"userinfo", std::move(info)}});
    for (std::size_t i = 1; i < infos.size(); ++i) {
      // The callback notes which player was stored and a copy of the record; it does not write
      // back to infos.
      room.others.push_back({&infos[i], others[i - 1].second,
                             [this, i](const Record& info) { stored.emplace_back(i, info); }});
    }
    room.own = CommonFunc::RoomPlayer{&infos[0], {0, 0, 0}, {}};
    room.publish = [this](const Record& info) { published.push_back(info); };
    room.run = [this](std::string_view line) { lines.emplace_back(line); };
  }

  // Changes made through this reference are seen by the room, because room.own points at the same
  // infos[0]. The constructor guarantees the userinfo key that is dereferenced here.
  Record& Own() { return infos[0].Find("userinfo")->MutableRecord(); }

  // A deque keeps references to its elements valid when more are pushed at the end.
  std::deque<Record> infos;
  CommonFunc::Room room;
  // Each pair holds the player's index in infos and the whole record, with userinfo inside it;
  // published holds the bare user information.
  std::vector<std::pair<std::size_t, Record>> stored;
  std::vector<Record> published;
  std::vector<std::string> lines;
};

Record Player(std::int64_t id, std::string name, std::int64_t role, std::int64_t catches = 0,
              std::int64_t caught = 0) {
  return Record{{"id", id},
                {"username", std::move(name)},
                {"roomPlayerType", role},
                {"catchNum", catches},
                {"catchedNum", caught}};
}

TEST_F(CommonFuncTest, RunnerTouchedByHunterIsCaughtOnce) {
  TestRoom near(Player(1, "me too", CommonFunc::kRunner, 0, 4),
                {{Player(2, "hunter\tx", CommonFunc::kHunter, 6), {1.5, 0, 0}}});
  // Reach is compared with the squared distance. The hunter stands 1.5 away, so 1.5 * 1.5 = 2.25
  // is beyond 2 but within 4.
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(near.room, 2), 0);
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(near.room, 4), CommonFunc::kHunter);
  // Names lose their blanks, so they cannot end or forge the options that follow.
  EXPECT_THAT(near.lines,
              ElementsAre("/ruz cmd autoroom catched -catchnum=6 -catchednum=4 -userid=1 "
                          "-username=me_too -targetuserid=2 -targetusername=hunter_x"));
  ASSERT_EQ(near.published.size(), 1);
  EXPECT_EQ(near.published[0]["roomPlayerType"], Value(CommonFunc::kCaught));
  // The first contact turned the own role into kCaught, so the same hunter at the same place makes
  // no second contact and runs no second line.
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(near.room, 4), 0);
  EXPECT_EQ(near.lines.size(), 1);
}

TEST_F(CommonFuncTest, HunterMarksTheRunnerItCatches) {
  TestRoom room(Player(1, "h", CommonFunc::kHunter, 3),
                {{Player(5, "r", CommonFunc::kRunner, 0, 2), {0, 1, 0}},
                 {Player(6, "r2", CommonFunc::kRunner), {0, 1, 1}}});
  // The squared distances are 1 for r and 0 + 1 + 1 = 2 for r2. A reach of 1 takes in a distance
  // of exactly 1, so r alone is caught.
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(room.room, 1), CommonFunc::kRunner);
  EXPECT_THAT(room.lines, ElementsAre("/ruz cmd autoroom catch -catchnum=3 -catchednum=2 "
                                      "-userid=1 -username=h -targetuserid=5 -targetusername=r"));
  // The hunter's own role does not change, so the mark goes through the runner's store callback
  // and nothing is published.
  ASSERT_EQ(room.stored.size(), 1);
  EXPECT_EQ(room.stored[0].second["userinfo"]["roomPlayerType"], Value(CommonFunc::kCaught));
  EXPECT_THAT(room.published, IsEmpty());
  // The marked runner is not caught again; the next one out of reach is not either.
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(room.room, 1), 0);
}

TEST_F(CommonFuncTest, OnlyHunterAndRunnerMakeAContact) {
  // Both players stand on the same spot, well within the reach of 10, so the roles alone decide. A
  // player already caught makes no contact from either side.
  const std::int64_t pairs[][2] = {{CommonFunc::kRunner, CommonFunc::kRunner},
                                   {CommonFunc::kCaught, CommonFunc::kHunter},
                                   {CommonFunc::kNone, CommonFunc::kRunner},
                                   {CommonFunc::kHunter, CommonFunc::kCaught}};
  for (const auto& [own, other] : pairs) {
    TestRoom room(Player(1, "a", own), {{Player(2, "b", other), {0, 0, 0}}});
    EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(room.room, 10), 0) << own << other;
    EXPECT_THAT(room.lines, IsEmpty());
  }
  // A room without an own player gives 0, and so do the calls without a room argument while no
  // source has been set in this test.
  CommonFunc::Room alone;
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(alone, 10), 0);
  EXPECT_EQ(CommonFunc::GetCatchOtherPlayer(10), 0);
  EXPECT_EQ(CommonFunc::GetRoomPlayerCount(), 0);
}

TEST_F(CommonFuncTest, RoomStateComesFromTheMultiplayerClientsRoom) {
  TestRoom room(Player(1, "a", CommonFunc::kNone),
                {{Player(2, "b", CommonFunc::kRunner), {9, 0, 0}},
                 {Player(3, "c", CommonFunc::kRunner), {9, 0, 0}}});
  // Each request gets a copy of the room, but the copy holds the same pointers and callbacks, so
  // changes still land in this TestRoom.
  CommonFunc::SetRoomSource([&]() -> std::optional<CommonFunc::Room> { return room.room; });
  // The own player is counted too: 1 + 2 others = 3.
  EXPECT_EQ(CommonFunc::GetRoomPlayerCount(), 3);
  EXPECT_EQ(CommonFunc::GetRoomPlayerCountByType(CommonFunc::kRunner), 2);
  CommonFunc::SetRoomPlayerType(CommonFunc::kRunner);
  // Setting the role it already has publishes nothing, which keeps the count at one.
  CommonFunc::SetRoomPlayerType(CommonFunc::kRunner);
  EXPECT_EQ(room.published.size(), 1);
  EXPECT_EQ(CommonFunc::GetRoomPlayerCountByType(CommonFunc::kRunner), 3);
  CommonFunc::AddCatchNum();
  EXPECT_EQ(CommonFunc::GetCatchNum(), 1);
  CommonFunc::ClearRoomPlayerData();
  EXPECT_EQ(CommonFunc::GetCatchNum(), 0);
  EXPECT_EQ(CommonFunc::GetOwnerRoomPlayerType(), Value(0));
  // The live lessons' user information has no tag-game fields, and keeps none.
  room.Own().Erase("roomPlayerType");
  // The catch counts are still in the record here, so the missing roomPlayerType is enough to stop
  // the clearing from publishing.
  const std::size_t before = room.published.size();
  CommonFunc::ClearRoomPlayerData();
  EXPECT_EQ(room.published.size(), before);
}

TEST_F(CommonFuncTest, WalletKeepsThreeCurrenciesAndTheLastChangeOfEach) {
  // The user starts with currencies 1, 3 and 4. Currency 2 is absent and 3 is not one of the three
  // kept, so the first change must add the one and drop the other.
  const Record user{{"id", 9},
                    {"user_wallets", List{Record{{"amount", 10}, {"currency_id", 1}},
                                          Record{{"amount", 5}, {"currency_id", 3}},
                                          Record{{"amount", 2}, {"currency_id", 4}}}}};
  Use<Store>().SetUserinfo("t", user);
  // Reads the amounts in their stored order and also checks that the host's user record lists as
  // many wallets as the store does.
  const auto wallet = [] {
    std::vector<std::pair<std::int64_t, std::int64_t>> amounts;
    for (const Value& entry : Use<Store>().Get(keys::kUserInfo)["user_wallets"].Items()) {
      amounts.emplace_back(*entry["currency_id"].ToInteger(), *entry["amount"].ToInteger());
    }
    EXPECT_EQ(Value(amounts.size()),
              Value((*Use<host::UserRecord>().info)["user_wallets"].Items().size()));
    return amounts;
  };
  const auto change = [](std::int64_t id, std::int64_t amount) {
    return Value(Record{{"currency_id", id}, {"amount", amount}});
  };
  // RefreshLocalMoney adds to the balance: 10 - 3 = 7. Currency 2 appears with 0 and currency 3 is
  // gone.
  CommonFunc::RefreshLocalMoney(List{change(1, -3)});
  EXPECT_THAT(wallet(), ElementsAre(std::pair{1, 7}, std::pair{2, 0}, std::pair{4, 2}));
  // Of two changes to one currency the last counts, so currency 2 goes from 0 to 7, not to 12. The
  // change for currency 3 is ignored.
  CommonFunc::RefreshLocalMoney(List{change(2, 5), change(2, 7), change(3, 100)});
  EXPECT_THAT(wallet(), ElementsAre(std::pair{1, 7}, std::pair{2, 7}, std::pair{4, 2}));
  // UpdateLocalMoney replaces the balance, giving 50 and not 57.
  CommonFunc::UpdateLocalMoney(List{change(1, 50)});
  EXPECT_THAT(wallet(), ElementsAre(std::pair{1, 50}, std::pair{2, 7}, std::pair{4, 2}));
  // A bare record in place of a list changes nothing.
  CommonFunc::UpdateLocalMoney(Value(Record{{"currency_id", 1}, {"amount", 1}}));
  EXPECT_THAT(wallet(), ElementsAre(std::pair{1, 50}, std::pair{2, 7}, std::pair{4, 2}));
}

TEST_F(CommonFuncTest, ServerTimeHoldsOnlyWithinThirtySeconds) {
  EXPECT_EQ(CommonFunc::GetTimeNow(1'000, 990, 10), 990);
  // The gap is 1,000 - 970 = 30, which is already too wide, so the result is the first time minus
  // the third argument: 1,000 - (-5) = 1,005.
  EXPECT_EQ(CommonFunc::GetTimeNow(1'000, 970, -5), 1'005);
  EXPECT_EQ(CommonFunc::GetTimeNow(1'100, 1'000, 100), 1'000);
  // GetDistance returns the square of the distance, 1.5 * 1.5 = 2.25, without taking a root.
  EXPECT_DOUBLE_EQ(CommonFunc::GetDistance({0, 0, 0}, {1.5, 0, 0}), 2.25);
}

TEST_F(CommonFuncTest, ApprovalsNeedTheBasicConfiguration) {
  environment_.settings["app_market"] = "huawei";
  environment_.settings["mock_ios"] = "true";
  Restart();
  // With no configuration table loaded both approvals are off, while the mocked platform is
  // recognised from the settings alone.
  EXPECT_FALSE(CommonFunc::isHuaweiApproval());
  EXPECT_FALSE(CommonFunc::isIOSApproval());
  EXPECT_TRUE(CommonFunc::isIOSPlatform());
  Use<BasicConfig>().table =
      Record{{"huawei_approval_status", "on"}, {"ios_approval_status", "on"}};
  EXPECT_TRUE(CommonFunc::isHuaweiApproval());
  // ReviewingMarket() returns null when the market is not under approval, so the pointer is
  // checked before it is read.
  ASSERT_NE(CommonFunc::ReviewingMarket(), nullptr);
  EXPECT_EQ(CommonFunc::ReviewingMarket()->entryWorld, "huawei_entry_world_id");
  EXPECT_TRUE(CommonFunc::isIOSApproval());
  EXPECT_FALSE(CommonFunc::isLeaningAndorid());
  // Another market's flag says nothing of this one.
  Use<BasicConfig>().table = Record{{"flyme_approval_status", "on"}};
  EXPECT_EQ(CommonFunc::ReviewingMarket(), nullptr);
}

}  // namespace
}  // namespace tovimar::lumiko
