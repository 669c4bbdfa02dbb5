/*
 * Feeds raw player messages to a joined client and checks what it sends back, whom it keeps and
 * what it shows above their heads. Join has to come first; Arrive then brings in another player,
 * and RunFrames gives the client time to play or send what is pending. Take hands over the sent
 * packets of one id and empties that store, so a call whose result is dropped sets a fresh start
 * for counting.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "host/core/Filters.h"
#include "tests/Mod/DivivurOravEroruvAra/Core/Client/ClientTest.h"

namespace tovimar::test {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::SizeIs;

class PlayersTest : public ClientTest {
 protected:
  static Record Frame(const std::string& name, Record fields) {
    // The entity id follows from the length of the name: "a" gets 101 and "ann" gets 103. Two
    // names of equal length in one test would share an id.
    fields.Merge({{"id", 102}, {"username", name}, {"entityId", 100 + name.size()}});
    return fields;
  }

  void Arrive(const std::string& name, Record userinfo = {}) {
    const Record info{{"state", "online"}, {"username", name}, {"userinfo", std::move(userinfo)}};
    Send(Frame(name, {{"x", 19200}, {"y", 20}, {"z", 19200}, {"playerInfo", info}}));
    RunFrames(10);
  }

  static ruz::EntityMainPlayer& Me() { return *Players().GetMainPlayer(); }
  static auto Other(std::string_view name) { return Players().GetPlayerByUserName(name); }
};

TEST_F(PlayersTest, MotionGoesOutInBatchesAndStandingSendsNothing) {
  Join();
  RunFrames(200);
  // Drops what joining has sent, so that the batches counted below come from the walk alone.
  Take(103);
  for (int step = 0; step < 35; ++step) {
    Me().SetPosition(Me().GetPosition() + math::Vec3{0.1, 0, 0});
    RunFrames(1);
  }
  RunFrames(1);
  const List batches = Take(103);
  // The 35 moves do not fit into one batch: the first closes with 31 entries and the second
  // carries the rest. Its last entry marks the stop, with a tick but no x, since the position no
  // longer changes.
  ASSERT_THAT(batches, SizeIs(2));
  EXPECT_THAT(batches[0]["playerEntityInfoList"].Items(), SizeIs(31));
  const Value stop = batches[1]["playerEntityInfoList"].Items().back();
  EXPECT_EQ(stop["tick"], 1);
  EXPECT_TRUE(stop["x"].IsNil());

  RunFrames(300);
  EXPECT_THAT(Take(103), IsEmpty());
  // Standing still sends no motion, yet within two minutes one 102 packet goes out all the same.
  Advance(2min);
  EXPECT_THAT(Take(102), SizeIs(1));
}

TEST_F(PlayersTest, FramesPlayOneAfterTheOtherAtTheirOwnPace) {
  Join();
  Arrive("ann");
  // The first frame moves x over 4 ticks and the second, which changes only z, waits for it. After
  // 5 frames x has arrived and z is still 19200; 5 more frames bring z to 19205.
  Send(Frame("ann", {{"x", 19204}, {"tick", 4}}));
  Send(Frame("ann", {{"z", 19205}}));
  RunFrames(5);
  EXPECT_EQ(ruz::PositionText(Other("ann")->GetPosition()), "19204.00 20.00 19200.00");
  RunFrames(5);
  EXPECT_EQ(ruz::PositionText(Other("ann")->GetPosition()), "19204.00 20.00 19205.00");
}

TEST_F(PlayersTest, OnlyThoseInTheAreaAndOnTheListAreKept) {
  // An area of 64 reaches 32 blocks to each side: "a" at 32 stays and "bb" at 33 goes. Height does
  // not count, as "a" stays at 200.
  Join("", 64);
  Arrive("a");
  Arrive("bb");
  Arrive("ccc");
  const host::BlockPos me = Me().GetBlockPos();
  Send(Frame("a", {{"bx", me.x + 32}, {"by", 200}, {"bz", me.z}}));
  Send(Frame("bb", {{"bx", me.x + 33}, {"by", me.y}, {"bz", me.z}}));
  Send(Frame("bb", {{"tick", 1}}));  // Where it stops is not said.
  // The name matches but the entity id does not, because "a" has 101, so this message must not
  // remove the player.
  Send({{"id", 101}, {"username", "a"}, {"entityId", 1}});
  EXPECT_TRUE(Other("a") && !Other("bb") && Other("ccc"));

  // The list names "a" alone, so "ccc" goes although it never left the area.
  Send({{"id", 103}, {"action", "SyncPlayerList"}, {"playerEntityInfoList", List{Frame("a", {})}}});
  EXPECT_TRUE(Other("a") && !Other("ccc"));
}

TEST_F(PlayersTest, LooksAreKeptWithinTheWhiteListAndTheScaleRange) {
  Join();
  Arrive("ann");
  Me().SetMainAssetPath("monster.x");
  // Writes straight into the watcher, as data from a peer would, so the limits must also hold for
  // values that did not pass through a setter.
  Other("ann")->GetDataWatcher().SetField(host::EntityPlayer::kDataMainAsset, "monster.x");
  Other("ann")->GetDataWatcher().SetField(host::EntityPlayer::kDataFieldScale, 2);
  RunFrames(1);
  EXPECT_EQ(Me().GetMainAssetPath(), ruz::AssetsWhiteList::GetDefaultFilename());
  EXPECT_EQ(Other("ann")->GetMainAssetPath(), ruz::AssetsWhiteList::GetDefaultFilename());
  EXPECT_EQ(Other("ann")->GetScaling(), 1.2);
}

TEST_F(PlayersTest, TheDisplayShowsAPeersWordsButNoneOfItsMarkup) {
  Join();
  Arrive("ann", {{"nickname", "一二三四五六七八九十"},
                 {"school", "A&B"},
                 {"usertag", "<script>exit()</script><span onclick='exit()'>VIP</span>"}});
  auto lines = Other("ann")->GetHeadOnLines();
  ASSERT_THAT(lines, SizeIs(2));
  // Ten characters are cut to eight plus dots. From the tag only the text of the span is left: the
  // script goes together with its content.
  EXPECT_EQ(lines[0].text, "一二三四五六七八...");
  EXPECT_EQ(lines[0].badge, "VIP");
  EXPECT_EQ(lines[1].text, "<A&B>");
  Arrive("bobby", {{"nickname", "bob"}});
  // Without a school the second line is still there, only empty, so the number of lines does not
  // depend on the user's data.
  EXPECT_THAT(Other("bobby")->GetHeadOnLines(), ElementsAre(Field(&host::HeadOnLine::text, "bob"),
                                                            Field(&host::HeadOnLine::text, "")));

  // 103 is the id that Frame gave to "ann". Going offline keeps the player, greyed and without a
  // badge, until the command below hides it.
  Send({{"id", 108}, {"entityId", 103}, {"username", "ann"}, {"state", "offline"}});
  lines = Other("ann")->GetHeadOnLines();
  EXPECT_TRUE(lines[0].shadow && lines[0].badge.empty());
  host::GameLogic::RunCommand("/ruz offlineuser hidden");
  EXPECT_FALSE(Other("ann")->IsVisible());
}

TEST_F(PlayersTest, AFrameWithoutANameAddsNobody) {
  Join();
  Send({{"id", 102}, {"entityId", 150}, {"x", 19200}, {"y", 20}, {"z", 19200}});
  RunFrames(10);
  EXPECT_FALSE(Players().GetPlayerByEntityId(150));
  EXPECT_FALSE(Other(""));
}

TEST_F(PlayersTest, ANewNicknameShowsOncePublishedAndThenTravels) {
  Join();
  host::ApplyFilters("ruz", {Record{{"action", "UpdateNickName"}, {"nickname", "小明"}}});
  // The filter only changes the pending record; the name on display waits for CopyWvUserInfo.
  EXPECT_EQ(Me().GetHeadOnLines().at(0).text, "me");
  Client().CopyWvUserInfo();
  EXPECT_EQ(Me().GetHeadOnLines().at(0).text, "小明");
  RunFrames(40);
  const Value frame = Take(103).at(0)["playerEntityInfoList"].At(0);
  EXPECT_EQ(frame["playerInfo"]["userinfo"]["nickname"], "小明");
  EXPECT_EQ(frame["playerInfo"]["isAnonymousUser"], true);
}

}  // namespace
}  // namespace tovimar::test
